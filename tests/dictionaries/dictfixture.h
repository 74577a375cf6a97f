#pragma once
// What the dictionary window tests share: the harness's database opened as the program's with a
// user who may write (no units of measure), windows opened as the menu opens them, and lookups
// of the frame's controls.

#include "core/baselist.h"
#include "core/connection.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "platform/ui/host.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace dictfixture {

using uitest::UiHarness;

inline const QString kQuestion = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

// The harness's database opened as the program's, user "AD" who may write, no units.
struct World {
    UiHarness h;

    explicit World(const uitest::HarnessOptions &options = uitest::HarnessOptions())
        : h(options)
    {
        usersfixture::openAsEditor(h.databasePath());
        BaseDatabase.execute(QStringLiteral("DELETE FROM swjed"));
    }
    ~World()
    {
        h.verify();
        UiHarness::closeWindows();
        usersfixture::resetCore();
    }
    void setRights(const QString &rights, bool readOnlyEntry)
    {
        UserRights = rights;
        BaseListCurrent()->ReadOnly = readOnlyEntry;
    }

    template <class T> QPointer<T> open(const QString &name)
    {
        T *w = vui::windows().load<T>(name, [] { return new T; });
        vui::showOwned(w, &h.host());
        return w;
    }
    void unit(const QString &key, const QString &name)
    {
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swjed (Indjed, nazwa) VALUES (?, ?)"), { key, name });
    }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return BaseDatabase.scalar(sql, params);
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return scalar(sql, params).toInt();
    }
};

inline QLineEdit *box(QWidget *w, const char *name)
{
    return UiHarness::find<QLineEdit>(w, QString::fromLatin1(name));
}

inline QPushButton *btn(QWidget *w, const char *name)
{
    return UiHarness::find<QPushButton>(w, QString::fromLatin1(name));
}

inline vui::KelList *lst(QWidget *w, const char *name)
{
    return UiHarness::find<vui::KelList>(w, QString::fromLatin1(name));
}

// The user's choice of a list row.
inline void choose(vui::KelList *list, const QString &value)
{
    for (int i = 0; i < list->entryCount(); ++i)
        if (list->entry(i).value.toString() == value)
            list->setCurrentRow(i);
}

} // namespace dictfixture
