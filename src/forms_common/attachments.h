#pragma once
// Attachments of a record: links to files (a display name and a stored path, see attachpaths.h)
// kept in the shared table dblnk under the record's key (kind, register id, number, position).
// While the record is open they live in a two-column list of its window (AttachmentList): the
// display name, the stored path as sub-item 1 and the dblnk serial as the item's Tag ("0" for an
// item added since the list was read). The list is written back when the record is saved.

#include "forms_common/attachpaths.h"

#include <QTreeWidget>

// The owner's list of attachments, with the columns "Nazwa dokumentu" and
// "Lokalizacja (folder i nazwa pliku)".
class AttachmentList : public QTreeWidget {
    Q_OBJECT

public:
    explicit AttachmentList(QWidget *parent = nullptr);
};

// The Tag of an item (the serial as text).
QString ZrodloTag(const QTreeWidgetItem *item);

// Replaces the list's items by the record's rows, ordered by display name.
void ZrodloOdczyt(QTreeWidget *list, const QString &kind, qint32 registerId, const QString &number,
    qint32 position);
void ZrodloItemAdd(QTreeWidget *list, qint32 serial, const QString &name, const QString &path);
// add true: attaches a file chosen in the open dialog; false: points the selected item to a
// chosen file, keeping its name. True when the list changed. The key arguments are not used.
bool ZrodloDodaj(bool add, QTreeWidget *list, const QString &kind, qint32 registerId,
    const QString &number, qint32 position, const QString &registerName);
// Attaches the given file (a file the owner has just produced). True when the list changed.
bool ZrodloFileCopy(const QString &path, QTreeWidget *list, const QString &kind, qint32 registerId,
    const QString &number, qint32 position, const QString &registerName);
// Opens the selected item's file with its program; an executable file asks first.
void ZrodloOtworz(QTreeWidget *list);
// Writes the list as the record's rows, in one transaction; false after a reported failure
// (nothing changed then).
bool ZrodloZapisz(QTreeWidget *list, const QString &kind, qint32 registerId, const QString &number,
    qint32 position, const QString &registerName);
