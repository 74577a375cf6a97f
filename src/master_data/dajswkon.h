#pragma once
// dajSWKON, the contractor picker ("Wpisz kontrahenta"): the picker design of dajlist.h over
// swkon joined with its group, filtered by symbol, name or tax number, town, group and street;
// it hands the whole swkon row to the opener's WpiszSWKON and opens the contractor editor.

#include "master_data/dajlist.h"

DajListConfig DajSwkonConfig();

class DajSwkon : public DajList {
    Q_OBJECT

public:
    explicit DajSwkon(QWidget *parent = nullptr);

    // Presets the group filter (nothing for 0 or less); choosing the group re-runs the query, as
    // a group the user picks does.
    void KarSetGrupa(qint32 grupa);
};
