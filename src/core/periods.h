#pragma once
// Three small services: whether a date lies in a calculation period of the database, making a
// folder with its missing parents, and writing the company logo into a temporary picture file.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

bool OkresCheck(const QVariant &date, qint16 &year, quint8 &month);
bool CreateFolderAll(const QString &folder);
void LogoRead(dao::Database &db, QString &path);

// The picture bytes of a stored logo (the file's bytes and one filler byte; some stations stored
// 1 + length / 16,384 filler bytes, which picture readers ignore).
QByteArray LogoPictureBytes(const QByteArray &stored);
