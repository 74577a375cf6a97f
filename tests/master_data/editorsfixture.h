#pragma once
// What the record-editor tests share: the harness's database opened as the program's database
// with a user who may write, a few dictionary rows, and a test list window that opens an editor
// the way the program's lists and pickers do (RecordEditorOpen) and records the editor's
// KarRefreshRow calls.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "forms_common/testlist.h"
#include "master_data/recordeditor.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "support/uiharness.h"

#include <QPointer>

namespace editorsfixture {

// The program's database: the harness's file connected as BaseDatabase, user "AD" with rights.
struct World {
    uitest::UiHarness h;
    World(const QString &rights = QStringLiteral("EDW"))
    {
        usersfixture::resetCore();
        usersfixture::openAsCurrent(h.databasePath());
        UserCode = QStringLiteral("AD");
        UserRights = rights;
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (1, 'Hurt')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swgko (Indgko, nazwa) VALUES (2, 'Detal')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swfpl (Indfpl, nazwa) VALUES (1, 'gotówka')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swdni (Inddni, nazwa) VALUES (14, '14 dni')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swksp (Indksp, nazwa) VALUES ('PKWiU', 'a')"));
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swksp (Indksp, nazwa) VALUES ('CN', 'b')"));
    }
    ~World()
    {
        h.verify();
        uitest::UiHarness::closeWindows();
        usersfixture::resetCore();
    }
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return BaseDatabase.scalar(sql, params).toLongLong();
    }
};

// A list window (or picker) that opens the editor: column 0 of its query is the key.
class Opener : public TestList {
public:
    Opener(const TestListSpec &spec, QString editorName, WindowFactory factory)
        : TestList(spec, BaseDatabase)
        , m_editorName(std::move(editorName))
        , m_factory(std::move(factory))
    {
        connect(grid(), &vui::DataGrid::rowColChange, this,
            [this] { RecordEditorFollow(editor, currentKey()); });
    }

    void KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &) override
    {
        refreshed << qMakePair(opcja, key);
        KarRefresh(true);
    }

    QVariant currentKey()
    {
        const int row = grid()->row();
        return row >= 0 && row < DataSource()->recordCount() ? DataSource()->value(row, 0)
                                                             : QVariant();
    }

    RecordEditorWindow *nowy(const QVariant &preset = QVariant())
    {
        return RecordEditorOpen(editor,
            { m_editorName, m_factory, this, vui::host()->window(), vui::kTagNowy, {}, preset });
    }
    RecordEditorWindow *popraw()
    {
        return RecordEditorOpen(editor,
            { m_editorName, m_factory, this, vui::host()->window(), vui::kTagPopraw, currentKey(),
                {} });
    }

    QPointer<RecordEditorWindow> editor;
    QList<QPair<QString, QVariant>> refreshed;

private:
    QString m_editorName;
    WindowFactory m_factory;
};

inline Opener *openOpener(
    const TestListSpec &spec, const QString &editorName, const WindowFactory &factory)
{
    auto *list = new Opener(spec, editorName, factory);
    vui::windows().add(list);
    vui::showChild(list);
    list->KarRefresh(false);
    if (list->DataSource()->rowCount() > 0)
        list->grid()->setRow(0);
    return list;
}

} // namespace editorsfixture
