#include "forms_common/inputdialogs.h"

#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

QString FolderBrowseStart;

namespace {

int px(int twips)
{
    return vui::twipsToPixels(double(twips));
}

constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint
    | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

// The two buttons of both dialogs: "OK" leaves with Ok set, "Anuluj" (and Esc, the close box)
// without.
template <class D> void buttons(D *dialog)
{
    dialog->cmdOk
        = vui::placeTwips(new QPushButton(QStringLiteral("OK"), dialog), "cmdOk", 4320, 120, 1215, 375);
    dialog->cmdOk->setDefault(true);
    dialog->cmdAnuluj = vui::placeTwips(
        new QPushButton(QStringLiteral("Anuluj"), dialog), "cmdAnuluj", 4320, 600, 1215, 375);
    QObject::connect(dialog->cmdOk, &QPushButton::clicked, dialog, [dialog] {
        dialog->Ok = true;
        dialog->accept();
    });
    QObject::connect(dialog->cmdAnuluj, &QPushButton::clicked, dialog, [dialog] {
        dialog->Ok = false;
        dialog->reject();
    });
}

} // namespace

FrmInput::FrmInput(QWidget *parent)
    : QDialog(parent, kDialogFlags)
{
    setObjectName(QStringLiteral("frmInput"));
    setFixedSize(px(5700), px(2085 - 450));
    labOpis = vui::placeTwips(
        new QLabel(QStringLiteral("Wprowadź dane..."), this), "labOpis", 120, 120, 4095, 975);
    labOpis->setWordWrap(true);
    labOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtInput = vui::placeTwips(new QLineEdit(this), "txtInput", 120, 1170, 5415, 315);
    buttons(this);
    vui::fitTexts(this);
}

FrmInCmb::FrmInCmb(QWidget *parent)
    : QDialog(parent, kDialogFlags)
{
    setObjectName(QStringLiteral("frmInCmb"));
    setFixedSize(px(5700), px(2085 - 450));
    labOpis = vui::placeTwips(
        new QLabel(QStringLiteral("Wprowadź dane..."), this), "labOpis", 120, 120, 4095, 735);
    labOpis->setWordWrap(true);
    labOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labOpisCmb = vui::placeTwips(new QLabel(this), "labOpisCmb", 120, 900, 4095, 225);
    cmbInput = vui::placeTwips(new vui::KelCombo(this), "cmbInput", 120, 1170, 5415, 315);
    buttons(this);
    vui::fitTexts(this);
}

QString InputText(const QString &prompt, const QString &title, const QString &defaultAnswer,
    std::optional<int> leftTwips, std::optional<int> topTwips)
{
    QPointer<FrmInput> dlg
        = vui::windows().load<FrmInput>(QStringLiteral("frmInput"), [] { return new FrmInput; });
    if (!dlg)
        return QString();
    dlg->setWindowTitle(title);
    dlg->labOpis->setText(prompt);
    dlg->txtInput->setText(defaultAnswer);
    // The caption and the prompt are the caller's: the dialog grows until both show whole.
    vui::fitTexts(dlg);
    dlg->Ok = false;
    if (leftTwips && topTwips)
        dlg->move(px(*leftTwips), px(*topTwips));
    vui::showModal(dlg, nullptr);
    QString answer;
    if (dlg) {
        if (dlg->Ok)
            answer = dlg->txtInput->text();
        vui::windows().remove(dlg);
        delete dlg.data();
    }
    return answer;
}

void StatusText(const QString &text)
{
    if (vui::MainWindowHost *h = vui::host())
        h->setStatusText(text);
}

QString FolderBrowse(
    QWidget *owner, const QString &title, qint32 flags, qint32 root, const QString &startFolder)
{
    Q_UNUSED(flags);
    Q_UNUSED(root);
    FolderBrowseStart = startFolder;
    // A start folder that no longer exists opens the chooser at its root.
    const QString initial = !FolderBrowseStart.isEmpty() && QDir(FolderBrowseStart).exists()
        ? FolderBrowseStart
        : QString();
    const std::optional<QString> chosen = vui::prompts().folder({ title, initial }, owner);
    if (!chosen)
        return startFolder;
    return *chosen;
}
