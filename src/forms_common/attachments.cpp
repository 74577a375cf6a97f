/*
 * Keeps the files attached to one record in a two-column tree, with the name and the item's serial
 * as text in column 0 and the stored path in column 1. Those are the dblnk rows keyed by table
 * kind, register, number and position. ZrodloOdczyt fills the tree from the database. ZrodloDodaj
 * and ZrodloFileCopy add an item or repoint the current one through attach, and ZrodloOtworz opens
 * the current item's file through the shell. ZrodloZapisz then replaces all of the record's rows
 * with the tree's items.
 */
#include "forms_common/attachments.h"

#include "core/connection.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "forms_common/documentcopy.h"
#include "forms_common/records.h"
#include "platform/shell/shell.h"
#include "platform/ui/prompts.h"

#include <QFileInfo>
#include <QHeaderView>

namespace {

// Its four placeholders take keyParams' values in the same order, so reading and saving address
// the same set of rows.
const QString kKeyWhere
    = QStringLiteral("Tablica = ? AND Rejestr = ? AND Numer = ? AND Pozycja = ?");

QVariantList keyParams(
    const QString &kind, qint32 registerId, const QString &number, qint32 position)
{
    return { kind, registerId, number, position };
}

// Returns false when the copy into the documents folder fails or when repointing finds no current
// item. If the user declines to copy, or no documents folder is set, the full path is stored as
// given.
bool attach(const QString &path, bool add, QTreeWidget *list)
{
    const QString folder = RegSettings().FolderDokumenty;
    QString stored = path;
    if (!folder.isEmpty()) {
        QString dir;
        QString fileName;
        PathSplit(path, dir, fileName);
        // The directory is compared with the folder exactly as strings, so a file counts as inside
        // the folder only on an exact match.
        if (dir == folder) {
            stored = ZrodloTokenPath(fileName);
        } else {
            const vui::Answer a = vui::msgBox(
                QStringLiteral("Załączony plik nie znajduje się w folderze dokumentów programu: ")
                    + folder
                    + QStringLiteral(". Chcesz przekopiować plik do wspólnego folderu i ustawić "
                                     "ścieżkę na przekopiowany plik?"),
                vui::Buttons::YesNo, vui::Icon::Question);
            if (a == vui::Answer::Yes) {
                PointerHourglass();
                const std::optional<QString> copied = CopyToDocuments(path, folder, fileName);
                if (!copied)
                    return false;
                // Built from the name CopyToDocuments returns, which can differ from the original
                // file name.
                stored = ZrodloTokenPath(*copied);
                PointerDefault();
            }
        }
    }
    const QString name = ZrodloDisplayName(path);
    // Repointing changes only column 1; the item's name and serial stay as they were, and the
    // display name computed above goes unused.
    if (!add) {
        QTreeWidgetItem *item = list ? list->currentItem() : nullptr;
        if (!item)
            return false;
        item->setText(1, stored);
        return true;
    }
    // A new item carries serial 0, since it has no row yet.
    ZrodloItemAdd(list, 0, name, stored);
    return true;
}

} // namespace

AttachmentList::AttachmentList(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({ QStringLiteral("Nazwa dokumentu"),
        QStringLiteral("Lokalizacja (folder i nazwa pliku)") });
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Together with the ItemIsEditable flag set on each item, this lets the user rename an item
    // from the keyboard only.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    header()->setStretchLastSection(true);
}

QString ZrodloTag(const QTreeWidgetItem *item)
{
    // Gives an empty string for a null item.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void ZrodloOdczyt(QTreeWidget *list, const QString &kind, qint32 registerId, const QString &number,
    qint32 position)
{
    if (!list)
        return;
    PointerHourglass();
    list->clear();
    // The read runs inside Trapped and uses the shared BaseRecordset, so the list may be left
    // partly filled if a read fails.
    Trapped(QStringLiteral("ZrodloOdczyt:") + kind, [&] {
        BaseRecordset = BaseDatabase.openRecordset(
            QStringLiteral("SELECT serial, nazwa, plik FROM dblnk WHERE ") + kKeyWhere
                + QStringLiteral(" ORDER BY nazwa COLLATE POLISH"),
            keyParams(kind, registerId, number, position));
        // Rows come sorted by name with Polish collation, so the tree shows them in that order.
        for (; !BaseRecordset.eof(); BaseRecordset.moveNext()) {
            ZrodloItemAdd(list, BaseRecordset.value(QStringLiteral("serial")).toInt(),
                RstToText(BaseRecordset, QStringLiteral("nazwa")).toString(),
                RstToText(BaseRecordset, QStringLiteral("plik")).toString());
        }
    });
    PointerDefault();
}

void ZrodloItemAdd(QTreeWidget *list, qint32 serial, const QString &name, const QString &path)
{
    if (!list)
        return;
    auto *item = new QTreeWidgetItem(list);
    item->setText(0, name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(0, Qt::UserRole, QString::number(serial));
    item->setText(1, path);
}

// Only add and list are used; the key arguments are accepted but ignored.
bool ZrodloDodaj(bool add, QTreeWidget *list, const QString & /*kind*/, qint32 /*registerId*/,
    const QString & /*number*/, qint32 /*position*/, const QString & /*registerName*/)
{
    vui::FileRequest request;
    request.mode = vui::FileMode::Open;
    request.title = QStringLiteral("Dołącz wskazanie do dokumentu ");
    request.initialDir = RegSettings().FolderDokumenty;
    // Every file, also one without an extension.
    request.filters = { { QStringLiteral("Wszystkie pliki (*.*)"), QStringLiteral("*") } };
    const std::optional<QString> chosen = vui::prompts().file(request, list);
    if (!chosen || chosen->isEmpty())
        return false;
    return attach(*chosen, add, list);
}

bool ZrodloFileCopy(const QString &path, QTreeWidget *list, const QString & /*kind*/,
    qint32 /*registerId*/, const QString & /*number*/, qint32 /*position*/,
    const QString & /*registerName*/)
{
    if (path.isEmpty())
        return false;
    return attach(path, true, list);
}

void ZrodloOtworz(QTreeWidget *list)
{
    if (!list || list->topLevelItemCount() == 0)
        return;
    const QTreeWidgetItem *item = list->currentItem();
    if (!item || item->text(1).isEmpty())
        return;
    try {
        // Turns a token path back into a full path under the documents folder; an ordinary path is
        // passed with the folder.
        const QString path = ZrodloResolve(item->text(1), RegSettings().FolderDokumenty);
        const auto notFound = [&] {
            vui::msgBox(QStringLiteral("Brak dostępu do pliku: ") + path
                    + QStringLiteral(
                        " - sprawdź czy plik istnieje w podanej lokalizacji i czy masz "
                        "wymagane uprawnienia dostępu."),
                vui::Buttons::Ok, vui::Icon::Information);
        };
        const auto noProgram = [] {
            vui::msgBox(QStringLiteral("System Windows nie znalazł aplikacji skojarzonej z tym "
                                       "rodzajem pliku. Zainstaluj program otwierający pliki tego "
                                       "rodzaju i spróbuj ponownie."),
                vui::Buttons::Ok, vui::Icon::Information);
        };
        // A missing file is reported here, before the shell is asked to open it.
        if (!QFileInfo::exists(path)) {
            notFound();
            return;
        }
        // An executable asks before it runs (the shell's guard); any other file needs a program.
        if (!vshell::isExecutable(path) && !vshell::hasAssociatedProgram(path)) {
            noProgram();
            return;
        }
        switch (vshell::openDocument(path, list->window())) {
        case vshell::OpenResult::NotFound:
            notFound();
            break;
        case vshell::OpenResult::Failed:
            noProgram();
            break;
        case vshell::OpenResult::Opened:
        // Refused means the shell's guard was declined, so no message is shown.
        case vshell::OpenResult::Refused:
            break;
        }
    } catch (const std::exception &) {
    }
}

bool ZrodloZapisz(QTreeWidget *list, const QString &kind, qint32 registerId, const QString &number,
    qint32 position, const QString &registerName)
{
    if (!list)
        return false;
    return Trapped(QStringLiteral("ZrodloZapisz"), [&] {
        const QVariantList key = keyParams(kind, registerId, number, position);
        dao::Transaction transaction(BaseDatabase);
        // The record's rows are all deleted first, so an empty tree leaves the record with no
        // attachments.
        BaseDatabase.execute(QStringLiteral("DELETE FROM dblnk WHERE ") + kKeyWhere, key);
        if (list->topLevelItemCount() > 0) {
            BaseRecordset = BaseDatabase.openTable(QStringLiteral("dblnk"), kKeyWhere, key);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = list->topLevelItem(i);
                // Each item becomes current as it is written, so the last item stays selected
                // afterwards.
                list->setCurrentItem(item);
                BaseRecordset.addNew();
                // The serial is not written; each row gets only the key, the register name, the
                // item's name and its path.
                BaseRecordset.setValue(QStringLiteral("Kartoteka"), registerName);
                BaseRecordset.setValue(QStringLiteral("Tablica"), kind);
                BaseRecordset.setValue(QStringLiteral("Rejestr"), registerId);
                BaseRecordset.setValue(QStringLiteral("Numer"), number);
                BaseRecordset.setValue(QStringLiteral("Pozycja"), position);
                BaseRecordset.setValue(QStringLiteral("nazwa"), item->text(0));
                BaseRecordset.setValue(QStringLiteral("plik"), item->text(1));
                BaseRecordset.update();
            }
            BaseRecordset.close();
        }
        // The delete and all the inserts are committed together here, as one transaction.
        transaction.commit();
    });
}
