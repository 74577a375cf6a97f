#pragma once
// Named input controls of the administration dialogs: tests and the window catalogue find every
// control by its name.

#include "platform/ui/kelclick.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QString>

namespace admin {

inline QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

inline QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A folder box: the folder's path with a button that browses for another.
inline vui::KelClick *folderBox(QWidget *parent, const char *name)
{
    auto *k = new vui::KelClick(parent);
    k->setObjectName(QString::fromLatin1(name));
    k->setButtonText(QStringLiteral("Przeglądaj..."));
    return k;
}

} // namespace admin
