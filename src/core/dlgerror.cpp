#include "core/dlgerror.h"

#include "core/endpoints.h"
#include "core/errorlog.h"
#include "core/errormail.h"
#include "core/errorreport.h"
#include "core/errortexts.h"
#include "core/regstore.h"
#include "platform/mail/outlook.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cstdlib>

namespace {

const QString kZapiszBledy = QStringLiteral("Zapisz błędy");

// Client sizes in twips: compact, and enlarged by "&Szczegóły" (a window 4740 twips high with
// its caption and frame).
constexpr int kWidth = 6810;
constexpr int kCompactHeight = 1875;
constexpr int kDetailsHeight = 4740 - 450;
// The column of the error icon, left of the designed controls.
constexpr int kIconColumn = 720;

ErrorTerminator &terminatorSlot()
{
    static ErrorTerminator t;
    return t;
}

int px(int twips)
{
    return vui::twipsToPixels(double(twips));
}

// The owner of the dialog: the main window when it is the first window loaded, another first
// window lends the active window, and with no window loaded the dialog has no owner.
QWidget *dialogOwner()
{
    const QList<QWidget *> loaded = vui::windows().windows();
    if (loaded.isEmpty())
        return nullptr;
    if (vui::windowTag(loaded.first()) == vui::kTagMdi)
        return loaded.first();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return vui::windows().activeWindow();
}

void restoreDefaultCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

DlgError::DlgError(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("dlgError"));
    setWindowTitle(QStringLiteral("Błąd programu"));
    setFixedSize(px(kWidth + kIconColumn), px(kCompactHeight));

    // The error icon in a column of its own left of the explanation, as a message box shows it.
    picIcon = vui::placeTwips(new QLabel(this), "picIcon", 195, 225, kIconColumn - 120, 1410);
    picIcon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const int iconSide = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picIcon->setPixmap(style()
                           ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                           .pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));

    txtErrorPolski
        = vui::placeTwips(new QPlainTextEdit(this), "txtErrorPolski", 195, 225, 5175, 1410);
    cmdOK = vui::placeTwips(
        new QPushButton(QStringLiteral("OK"), this), "cmdOK", 5580, 225, 1035, 345);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdPrzerwij = vui::placeTwips(
        new QPushButton(QStringLiteral("&Przerwij"), this), "cmdPrzerwij", 5580, 690, 1035, 345);
    cmdSzczegol = vui::placeTwips(
        new QPushButton(QStringLiteral("&Szczegóły"), this), "cmdSzczegol", 5580, 1290, 1035, 345);
    cbrejestr = vui::placeTwips(new QCheckBox(QStringLiteral("Zapisuj błędy do pliku"), this),
        "cbrejestr", 195, 1965, 2835, 255);
    labErrorNumber = vui::placeTwips(
        new QLabel(QStringLiteral("Nr błędu"), this), "labErrorNumber", 3495, 1980, 795, 225);
    txtErrorNumber = vui::placeTwips(new QLineEdit(this), "txtErrorNumber", 4425, 1935, 945, 315);
    labErrorSource = vui::placeTwips(
        new QLabel(QStringLiteral("Źródło błędu"), this), "labErrorSource", 2025, 2475, 1095, 210);
    txtErrorSource = vui::placeTwips(new QLineEdit(this), "txtErrorSource", 3225, 2400, 2145, 315);
    txtErrorOpis = vui::placeTwips(new QPlainTextEdit(this), "txtErrorOpis", 195, 2940, 5175, 1065);
    cmdWyslij = vui::placeTwips(
        new QPushButton(QStringLiteral("&Wyślij..."), this), "cmdWyslij", 5580, 3660, 1035, 345);
    // Everything but the icon moves right by the icon's column.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != picIcon)
            w->move(w->x() + px(kIconColumn), w->y());
    }
    // The details are sized here too: the window is grown once for every text it will show.
    vui::fitTexts(this);
    // The explanation is for reading; OK is where Enter and the first key press go.
    cmdOK->setFocus();

    for (QWidget *hidden : { static_cast<QWidget *>(labErrorNumber),
             static_cast<QWidget *>(txtErrorNumber), static_cast<QWidget *>(labErrorSource),
             static_cast<QWidget *>(txtErrorSource), static_cast<QWidget *>(txtErrorOpis) })
        hidden->setVisible(false);
    txtErrorNumber->setEnabled(false);
    txtErrorNumber->setReadOnly(true);
    txtErrorSource->setEnabled(false);
    txtErrorSource->setReadOnly(true);
    txtErrorOpis->setReadOnly(true);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdPrzerwij, &QPushButton::clicked, this, &DlgError::cmdPrzerwij_Click);
    connect(cmdSzczegol, &QPushButton::clicked, this, &DlgError::cmdSzczegol_Click);
    connect(cmdWyslij, &QPushButton::clicked, this, &DlgError::cmdWyslij_Click);
}

void DlgError::fill(const verrors::ErrorInfo &info)
{
    txtErrorOpis->setPlainText(
        info.description + QStringLiteral(" [") + info.procedure + QLatin1Char(']'));
    txtErrorNumber->setText(QString::number(info.number));
    txtErrorSource->setText(info.source);
    setWindowTitle(QStringLiteral("Błąd programu"));
    errFunkcja = info.procedure;
    try {
        if (RegRead(RegSettings().ProgramKey, kZapiszBledy, QStringLiteral("0"))
            == QLatin1String("1"))
            cbrejestr->setChecked(true);
    } catch (...) {
        // Settings that cannot be read leave the log off.
    }
    // The log is asked for only while it is kept: this error goes into it as the dialog closes.
    QString explanation
        = ErrorOpisPolski(ErrorSection(info.source), info.number, cbrejestr->isChecked());
    explanation.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    txtErrorPolski->setPlainText(explanation);
}

void DlgError::cmdPrzerwij_Click()
{
    const vui::Answer answer = vui::msgBox(
        QStringLiteral("Nastąpi przerwanie działania programu. Wszystkie niezapisane dane "
                       "zostaną utracone. Kontynuować?"),
        vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), this);
    if (answer != vui::Answer::Yes)
        return;
    if (ErrorTerminator t = terminatorSlot()) {
        t();
        m_unloaded = true;
        QDialog::done(QDialog::Rejected);
        return;
    }
    std::_Exit(1);
}

void DlgError::cmdSzczegol_Click()
{
    for (QWidget *w : { static_cast<QWidget *>(labErrorNumber),
             static_cast<QWidget *>(labErrorSource), static_cast<QWidget *>(txtErrorNumber),
             static_cast<QWidget *>(txtErrorSource), static_cast<QWidget *>(txtErrorOpis) })
        w->setVisible(true);
    setFixedSize(vui::fittedTwips(this, kWidth + kIconColumn, kDetailsHeight));
    cmdSzczegol->setEnabled(false);
}

void DlgError::cmdWyslij_Click()
{
    ErrorMailSend({ txtErrorNumber->text(), txtErrorSource->text(), txtErrorPolski->toPlainText(),
        txtErrorOpis->toPlainText() });
}

void DlgError::WriteErrorLog()
{
    ErrorLogWritten written;
    try {
        written = ErrorLogAppend({ ErrorLogProgramText(), txtErrorSource->text(),
                                     txtErrorNumber->text(), errFunkcja, txtErrorOpis->toPlainText() },
            QDateTime::currentDateTime());
    } catch (...) {
        written.section.clear();
    }
    // An entry that no log takes is not lost without a word.
    if (written.section.isEmpty())
        vui::msgBox(ErrorLogNotWrittenText.arg(QDir::toNativeSeparators(written.path)),
            vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
}

void DlgError::unloadSteps()
{
    const bool logging = cbrejestr->isChecked();
    try {
        RegSave(RegSettings().ProgramKey, kZapiszBledy,
            logging ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (...) {
        // The switch stays as stored.
    }
    if (logging)
        WriteErrorLog();
}

void DlgError::done(int result)
{
    if (!m_unloaded)
        unloadSteps();
    m_unloaded = true; // the steps run once
    QDialog::done(result);
}

void ErrorDialogPresent(const verrors::ErrorInfo &info)
{
    QWidget *owner = dialogOwner();
    QPointer<DlgError> dlg = new DlgError(owner);
    dlg->fill(info);
    restoreDefaultCursor();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = dlg->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dlg->move(frame.topLeft());
    }
    vui::showModal(dlg, owner);
    if (dlg) {
        vui::windows().remove(dlg);
        delete dlg.data();
    }
}

ErrorTerminator ErrorDialogSetTerminator(ErrorTerminator terminator)
{
    ErrorTerminator previous = std::move(terminatorSlot());
    terminatorSlot() = std::move(terminator);
    return previous;
}

void ErrorDialogInstall()
{
    vmail::setOutlookPlaceholderRecipient(EndpointPlaceholder());
    ErrorPresenterInstall(ErrorDialogPresent);
}
