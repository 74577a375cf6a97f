#pragma once
// dajSWPRO, the product picker ("Wpisz produkt"): the picker design of dajlist.h over swpro
// joined with its group, filtered by symbol, name, catalogue number and group; it hands the whole
// swpro row to the opener's WpiszSWPRO and opens the product editor, a new product ticked active.

#include "master_data/dajlist.h"

DajListConfig DajSwproConfig();

class DajSwpro : public DajList {
    Q_OBJECT

public:
    explicit DajSwpro(QWidget *parent = nullptr);
};
