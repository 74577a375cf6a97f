#pragma once
// Three small services: whether a date lies in a calculation period of the database, making a
// folder with its missing parents, and reading the company logo.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

bool OkresCheck(const QVariant &date, qint16 &year, quint8 &month);
bool CreateFolderAll(const QString &folder);
// The picture bytes of the company logo; empty when none is stored or it cannot be read. The
// picture is decoded from memory: no file is written for it.
QByteArray LogoRead(dao::Database &db);

// The picture bytes of a stored logo (the file's bytes and one filler byte; some stations stored
// 1 + length / 16,384 filler bytes, which picture readers ignore).
QByteArray LogoPictureBytes(const QByteArray &stored);
