// plenor: the suite's update tool. Updates are not fetched from anywhere: the tool tells which
// program and which version are installed and that no newer version is available offline.
//
//   plenor --version      prints "Velonis VAT 2.16.19" and exits
//   plenor [caption]      shows the window; caption is the main window's caption of the copy
//                         that started it ("Velonis VAT(1)"), shown as the program's name

#include "core/program.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

static_assert(PLENOR_VERSION_MAJOR == ProgramVersionMajor
        && PLENOR_VERSION_MINOR == ProgramVersionMinor
        && PLENOR_VERSION_PATCH == ProgramVersionRevision,
    "the project's version and the program's version constants differ");

namespace {

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramVersionMajor)
        .arg(ProgramVersionMinor)
        .arg(ProgramVersionRevision);
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            const QByteArray line = (ProgramTitle + QLatin1Char(' ') + versionText()).toUtf8();
            std::printf("%s\n", line.constData());
            return 0;
        }
    }

    QApplication app(argc, argv);
    vui::loadQtTranslations();
    const QStringList args = QApplication::arguments().mid(1);
    const QString program = args.isEmpty() || args.first().trimmed().isEmpty()
        ? ProgramTitle
        : args.first().trimmed();

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmPlenor"));
    dialog.setWindowTitle(QStringLiteral("Aktualizacja programu"));

    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    auto *name = new QLabel(program);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    form->addRow(QStringLiteral("Program:"), name);
    form->addRow(QStringLiteral("Zainstalowana wersja:"), new QLabel(versionText()));
    layout->addLayout(form);
    auto *note = new QLabel(QStringLiteral(
        "Nowsza wersja programu nie jest dostępna: aktualizacja działa bez połączenia z siecią."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);

    dialog.exec();
    return 0;
}
