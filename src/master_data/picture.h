#pragma once
// The picture of a product: swpro.Rysunek keeps the path of a picture file, never the picture.
// A file lying directly in the shared documents folder is kept as "<Dokumenty>\" + its name, so
// that every workstation finds it through its own folder setting; any other file by its full
// path. The product editor shows the picture on its page "&Rysunek" with these helpers; the
// stored path lives in the image box's tooltip between reading and saving the product.

#include <QString>

#include <optional>

class QLabel;
class QWidget;

// The path to store for a chosen picture file. Without a documents folder: the chosen path. A
// file directly in the folder (compared exactly; a subfolder is outside): the token form. Any
// other file: the question whether to copy it into the folder; Yes copies it under its name or
// the next free one (another file there is never replaced, an identical one is reused) and
// answers the token form of the copy, No answers the chosen path. A failed copy has been reported
// and answers nothing (the picture stays as it was); so does a path longer than the column holds,
// refused with a message.
std::optional<QString> RysunekSciezka(
    const QString &chosen, const QString &folderDokumenty, QWidget *owner);

// Asks for a picture file ("Wskaż plik rysunku") and answers the path to store for it (as
// RysunekSciezka); nothing when the dialog was cancelled or the copy failed.
std::optional<QString> RysunekWybierz(const QString &folderDokumenty, QWidget *owner);

// Shows the picture a stored path names, stretched to the box; an empty path empties the box and
// answers true. A picture that cannot be shown (a missing or unreadable file, a type the program
// cannot draw, such as WMF) leaves the box empty after the message and answers false; the stored
// path is the caller's and stays.
bool RysunekPokaz(QLabel *box, const QString &stored, const QString &folderDokumenty);

// Opens the picture file with the desktop's program for its type (an executable file asks
// first); failures are ignored.
void RysunekOtworz(const QString &stored, const QString &folderDokumenty, QWidget *owner);
