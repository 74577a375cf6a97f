/*
 * Turns a chosen picture file into the path kept in swpro.Rysunek, shows that path's picture in a
 * label, and opens it with the desktop. RysunekWybierz asks for a file and hands it to
 * RysunekSciezka, which takes its path from pathToStore and refuses one longer than the column.
 * RysunekPokaz and RysunekOtworz both pass the stored path and the documents folder to
 * ZrodloResolve before loading or opening it. No state is kept between calls: the caller holds the
 * stored path and passes the same documents folder each time.
 */
#include "master_data/picture.h"

#include "core/pointer.h"
#include "forms_common/attachpaths.h"
#include "forms_common/documentcopy.h"
#include "forms_common/records.h"
#include "platform/picture/picture.h"
#include "platform/shell/shell.h"
#include "platform/ui/prompts.h"

#include <QLabel>
#include <QPixmap>

namespace {

// The size of swpro.Rysunek.
constexpr int kRysunekSize = 255;

// Answers nothing only when the copy fails; every other branch yields a path, the chosen one
// unchanged when no documents folder is set or the user declines the copy.
std::optional<QString> pathToStore(
    const QString &chosen, const QString &folderDokumenty, QWidget *owner)
{
    if (folderDokumenty.isEmpty())
        return chosen;
    QString folder;
    QString fileName;
    PathSplit(chosen, folder, fileName);
    // The folder part is compared exactly, so a file in a subfolder, or the same folder written
    // with other case or separators, goes on to the copy question.
    if (folder == folderDokumenty)
        return ZrodloTokenPath(fileName);
    const vui::Answer answer = vui::msgBox(
        QStringLiteral("Załączony plik nie znajduje się we wspólnym folderze dokumentów programu. "
                       "Chcesz przekopiować plik do wspólnego folderu i ustawić ścieżkę na "
                       "przekopiowany plik?"),
        vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::NoAnswer, QString(), owner);
    // Any answer other than Yes keeps the chosen full path.
    if (answer != vui::Answer::Yes)
        return chosen;
    // The busy pointer covers only the copy and is reset before the result is checked, so either
    // outcome leaves the default pointer.
    PointerHourglass();
    const std::optional<QString> copied = CopyToDocuments(chosen, folderDokumenty, fileName);
    PointerDefault();
    if (!copied)
        return std::nullopt;
    return ZrodloTokenPath(*copied);
}

} // namespace

std::optional<QString> RysunekSciezka(
    const QString &chosen, const QString &folderDokumenty, QWidget *owner)
{
    const std::optional<QString> path = pathToStore(chosen, folderDokumenty, owner);
    // The length is checked on the final form, so a long chosen path copied into the folder can
    // pass as its shorter token form.
    if (path && path->size() > kRysunekSize) {
        // Refused now: stored, it would make the product unsavable until the picture is removed.
        vui::msgBox(QStringLiteral("Ścieżka pliku rysunku ma %1 znaków, a można zapisać najwyżej "
                                   "%2. Przenieś plik do folderu o krótszej ścieżce lub "
                                   "skopiuj go do wspólnego folderu dokumentów. Rysunek produktu "
                                   "nie został zmieniony.")
                        .arg(path->size())
                        .arg(kRysunekSize),
            vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), owner);
        return std::nullopt;
    }
    return path;
}

std::optional<QString> RysunekWybierz(const QString &folderDokumenty, QWidget *owner)
{
    vui::FileRequest request;
    request.mode = vui::FileMode::Open;
    request.title = QStringLiteral("Wskaż plik rysunku");
    request.initialDir = folderDokumenty;
    request.filters = {
        { QStringLiteral("Pliki grafiki (*.bmp;*.ico;*.wmf;*.jpg;*.gif)"),
            QStringLiteral("*.bmp *.ico *.wmf *.jpg *.gif") },
        { QStringLiteral("Wszystkie pliki (*.*)"), QStringLiteral("*") },
    };
    const std::optional<QString> chosen = vui::prompts().file(request, owner);
    // An empty chosen string is treated like a cancelled dialog.
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return RysunekSciezka(*chosen, folderDokumenty, owner);
}

bool RysunekPokaz(QLabel *box, const QString &stored, const QString &folderDokumenty)
{
    if (!box)
        return false;
    box->clear();
    if (stored.isEmpty())
        return true;
    PointerHourglass();
    const QString path = ZrodloResolve(stored, folderDokumenty);
    const QImage image = vpicture::fromFile(path);
    // The pointer is reset before the message so the box does not appear under a busy cursor; on
    // success it is reset after the pixmap is set.
    if (image.isNull()) {
        PointerDefault();
        vui::msgBox(QStringLiteral("Błąd wczytywania pliku grafiki. Sprawdź czy plik: ") + path
                + QStringLiteral(" istnieje oraz czy masz wymagane uprawnienia dostępu."),
            vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(),
            box->window());
        return false;
    }
    // Scaled contents fills the label's size rather than keeping the image's proportions.
    box->setScaledContents(true);
    box->setPixmap(QPixmap::fromImage(image));
    PointerDefault();
    return true;
}

void RysunekOtworz(const QString &stored, const QString &folderDokumenty, QWidget *owner)
{
    if (stored.isEmpty())
        return;
    // A picture nothing opened is said so.
    vshell::openDocumentShown(ZrodloResolve(stored, folderDokumenty), owner);
}
