#pragma once
// karSWPRO, the list window of products ("Produkty"): the shared list design of karlist.h
// configured with swpro joined with its group, filters by group, symbol, name and catalogue
// number, the product editor, and a delete refused while a document line names the product.

#include "master_data/karlist.h"

KarListConfig KarSwproConfig();

class KarSwpro : public KarList {
    Q_OBJECT

public:
    explicit KarSwpro(QWidget *parent = nullptr);
};
