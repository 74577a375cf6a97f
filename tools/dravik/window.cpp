#include "window.h"

#include "core/logindialogs.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravik {
namespace {

const QString kTitle = QStringLiteral("Dravik bazy");

} // namespace

StructureWindow::StructureWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDravik"));
    setWindowTitle(kTitle);

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtPlik"));
    auto *browse = new QPushButton(QStringLiteral("&Przeglądaj..."), this);
    browse->setObjectName(QStringLiteral("cmdPrzegladaj"));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtHaslo"));
    m_password->setEchoMode(QLineEdit::Password);
    // No longer than the program itself sets one: such a file opens everywhere.
    PasswordBoxLimit(m_password);

    m_sample = new QCheckBox(QStringLiteral("Wypełnij nową bazę danymi &przykładowymi"), this);
    m_sample->setObjectName(QStringLiteral("cbPrzyklad"));

    // The labels name their boxes, so that their "&" letters move the focus there.
    auto *form = new QFormLayout;
    form->addRow(
        vui::label(this, "labPlik", QStringLiteral("Plik &bazy danych:"), m_path), pathRow);
    form->addRow(
        vui::label(this, "labHaslo", QStringLiteral("&Hasło bazy:"), m_password), m_password);
    form->addRow(QString(), m_sample);

    auto *create = new QPushButton(QStringLiteral("&Utwórz nową bazę"), this);
    create->setObjectName(QStringLiteral("cmdUtworz"));
    auto *upgrade = new QPushButton(QStringLiteral("&Aktualizuj, napraw bazę"), this);
    upgrade->setObjectName(QStringLiteral("cmdAktualizuj"));
    auto *close = new QPushButton(QStringLiteral("Z&amknij"), this);
    close->setObjectName(QStringLiteral("cmdZamknij"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(upgrade);
    buttons->addStretch(1);
    buttons->addWidget(close);

    m_status = new QLabel(
        QStringLiteral("Struktura bazy w wersji %1.%2.").arg(kVersionMajor).arg(kVersionMinor),
        this);
    m_status->setObjectName(QStringLiteral("labStatus"));
    m_status->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &StructureWindow::choosePath);
    connect(create, &QPushButton::clicked, this, &StructureWindow::createDatabase);
    connect(upgrade, &QPushButton::clicked, this, &StructureWindow::upgradeChosen);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(560, sizeHint().height());
}

void StructureWindow::choosePath()
{
    vui::FileRequest request;
    // A new file or an existing one: both are chosen here, so nothing is asked about replacing.
    request.mode = vui::FileMode::Save;
    request.title = QStringLiteral("Wskaż plik bazy danych");
    request.fileName = m_path->text();
    request.filters = { { QStringLiteral("Bazy danych"), QStringLiteral("*.db") },
        { QStringLiteral("Wszystkie pliki"), QStringLiteral("*") } };
    request.confirmOverwrite = false;
    const std::optional<QString> path = vui::prompts().file(request, this);
    if (path && !path->isEmpty())
        m_path->setText(*path);
}

void StructureWindow::inform(const QString &text)
{
    vui::msgBox(
        text, vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, kTitle, this);
}

template <typename Fn> bool StructureWindow::run(Fn &&operation)
{
    if (m_busy)
        return false;
    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        operation();
    } catch (const dao::Error &e) {
        failure = QStringLiteral("%1\n\nBłąd %2 (%3)")
                      .arg(e.description())
                      .arg(e.number())
                      .arg(e.source());
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    QApplication::restoreOverrideCursor();
    m_busy = false;
    if (!failure.isEmpty()) {
        m_status->setText(QStringLiteral("Operacja nie powiodła się."));
        vui::msgBox(
            failure, vui::Buttons::Ok, vui::Icon::Critical, vui::Answer::NoAnswer, kTitle, this);
        return false;
    }
    return true;
}

void StructureWindow::createDatabase()
{
    QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        inform(QStringLiteral("Wskaż plik nowej bazy danych."));
        return;
    }
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".db");
    const dao::FileKind kind = dao::probeFile(path);
    if (kind != dao::FileKind::Missing && kind != dao::FileKind::Empty) {
        inform(QStringLiteral("Plik %1 już istnieje. Wskaż nazwę nowego pliku.").arg(path));
        return;
    }
    const QString password = m_password->text();
    const bool sample = m_sample->isChecked();
    m_status->setText(QStringLiteral("Tworzenie bazy %1...").arg(path));
    const bool ok = run([&] {
        dao::OpenOptions options;
        options.password = password;
        options.create = true;
        dao::Database db = dao::Database::open(path, options);
        upgradeDatabase(db);
        if (sample)
            generateSample(db);
        db.close();
    });
    if (ok) {
        m_path->setText(path);
        m_status->setText(QStringLiteral("Utworzono bazę %1.").arg(path));
    }
}

void StructureWindow::upgradeChosen()
{
    const QString path = m_path->text().trimmed();
    const dao::FileKind kind = dao::probeFile(path);
    if (path.isEmpty() || kind == dao::FileKind::Missing || kind == dao::FileKind::Empty) {
        inform(QStringLiteral("Wskaż istniejący plik bazy danych."));
        return;
    }
    const QString password = m_password->text();
    m_status->setText(QStringLiteral("Aktualizacja struktury bazy %1...").arg(path));
    if (run([&] { createOrUpgrade(path, password); })) {
        m_status->setText(QStringLiteral("Struktura bazy %1 jest aktualna (wersja %2.%3).")
                              .arg(path)
                              .arg(kVersionMajor)
                              .arg(kVersionMinor));
    }
}

} // namespace dravik
