#include "core/periods.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "platform/ui/prompts.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

bool OkresCheck(const QVariant &date, qint16 &year, quint8 &month)
{
    QDate d = date.typeId() == QMetaType::QDateTime ? date.toDateTime().date() : date.toDate();
    if (!d.isValid())
        d = QDate::fromString(date.toString(), QStringLiteral("dd.MM.yyyy"));
    year = d.isValid() ? qint16(d.year()) : 0;
    month = d.isValid() ? quint8(d.month()) : 0;
    bool found = false;
    // A database that cannot answer is an error, not a date outside the periods.
    if (!Trapped(QStringLiteral("OkresCheck"), [&] {
            found = BaseDatabase
                        .scalar(QStringLiteral("SELECT count(*) FROM dboko WHERE Rok = ? AND Miesiac = ?"),
                                {int(year), int(month)})
                        .toInt()
                    > 0;
        }))
        return false;
    if (!found)
        vui::msgBox(QStringLiteral("Data dokumentu nie należy do zdefiniowanych okresów obliczeniowych bazy. Zmień "
                                   "datę lub zdefiniuj okres obliczeniowy dla podanej daty. Definicja okresów "
                                   "obliczeniowych - patrz: menu Słownik polecenie Okresy obliczeniowe."),
                    vui::Buttons::Ok, vui::Icon::Exclamation);
    return found;
}

bool CreateFolderAll(const QString &folder)
{
    const QString path = QDir::fromNativeSeparators(folder);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return true;
    bool ok = false;
    Trapped(QStringLiteral("CreateFolderAll"), [&] {
        if (path.isEmpty() || !QDir().mkpath(path))
            dao::raise(76, QStringLiteral("Velonis"), QStringLiteral("Nie można utworzyć folderu: %1").arg(folder));
        ok = QFileInfo(path).isDir();
    });
    return ok;
}

QByteArray LogoPictureBytes(const QByteArray &stored)
{
    // All but the last byte. A logo stored with the longer filler keeps a few trailing zero bytes,
    // which picture readers skip (PNG, JPEG and GIF end at their own end mark, BMP at its size).
    return stored.size() <= 1 ? QByteArray() : stored.left(stored.size() - 1);
}

QByteArray LogoRead(dao::Database &db)
{
    QByteArray bytes;
    if (!Trapped(QStringLiteral("LogoRead"), [&] {
            dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT logo FROM dbfir"));
            if (!rs.eof())
                bytes = LogoPictureBytes(rs.value(0).toByteArray());
            rs.close();
        }))
        bytes.clear();
    return bytes;
}
