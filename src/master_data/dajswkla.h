#pragma once
// dajSWKLA, the classification-symbol picker ("Wpisz symbol klasyfikacji"): the picker design of
// dajlist.h over swkla alone, filtered by symbol, name and classification kind; it hands the
// whole swkla row to the opener's WpiszSWKLA, opens the classification-symbol editor and deletes
// a symbol from the pop-up menu. Products and document lines keep their own copies of a symbol's
// kind and text, so a symbol in use may be deleted.

#include "master_data/dajlist.h"

DajListConfig DajSwklaConfig();

class DajSwkla : public DajList {
    Q_OBJECT

public:
    explicit DajSwkla(QWidget *parent = nullptr);

    // The kind to list (any value; empty: every kind): the kind combo takes it and the list is
    // re-read from the quick filters, a stored filter dropped.
    void StartIndksp(const QVariant &kind) override;
    // Deletes the current symbol after the question; the list then stands on its neighbour.
    void cmdUsun_Click() override;
};
