#pragma once
// karSWKLA, the list window of statistical classification symbols ("Symbole klasyfikacji
// statystycznych"): the shared list design of karlist.h configured with swkla alone, filters by
// kind, symbol and name, the classification editor, and a plain delete (products and document
// lines keep their own copies of the kind and symbol).

#include "master_data/karlist.h"

KarListConfig KarSwklaConfig();

class KarSwkla : public KarList {
    Q_OBJECT

public:
    explicit KarSwkla(QWidget *parent = nullptr);
};
