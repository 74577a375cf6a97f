#pragma once
// karSWKON, the list window of contractors ("Kontrahenci"): the shared list design of karlist.h
// configured with swkon joined with its group, filters by group, symbol, name or tax number, town
// and street, the contractor editor, and a delete refused while a document names the contractor.

#include "master_data/karlist.h"

KarListConfig KarSwkonConfig();

class KarSwkon : public KarList {
    Q_OBJECT

public:
    explicit KarSwkon(QWidget *parent = nullptr);
};
