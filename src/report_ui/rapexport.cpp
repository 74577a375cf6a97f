#include "report_ui/rapexport.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "core/errorreport.h"
#include "core/periods.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/records.h"
#include "platform/mail/mail.h"
#include "platform/mail/outlook.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "reports/catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kKey = QStringLiteral("Eksport");
const QString kBody = QStringLiteral("Poczta z załącznikiem");

// The recipients: contact persons and contractors with an address, each row once, by its text.
const QString kAdresaci = QStringLiteral(
    "SELECT Email, CONCAT(nazwisko, ' ', Imie, ' [', Email, ']') FROM swpko "
    "WHERE Email IS NOT NULL AND Email <> '' "
    "UNION SELECT Email, substr(COALESCE(Nazwa, ''), 1, 30) || ' [' || Email || ']' FROM swkon "
    "WHERE Email IS NOT NULL AND Email <> '' ORDER BY 2 COLLATE POLISH");

template <class F> void passOver(F &&f)
{
    try {
        f();
    } catch (...) {
        // the step is passed over; the next one runs
    }
}

QString accessText(const QString &file)
{
    return QStringLiteral("Brak dostępu do pliku: %1. Sprawdź czy plik nie jest otwarty przez "
                          "inny program / użytkownika. Usuń przyczynę błędu lub zmień nazwę pliku "
                          "i spróbuj ponownie.")
        .arg(file);
}

} // namespace

rapExport::rapExport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rapExport"));
    setWindowTitle(QStringLiteral("Zapisz, wyślij raport"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));

    auto *zapisz = new QGroupBox(QStringLiteral("Zapisz raport"), this);
    cmbFormat = new vui::KelCombo(zapisz);
    cmbFormat->setObjectName(QStringLiteral("cmbFormat"));
    cmdParametry = vui::button(zapisz, "cmdParametry", QStringLiteral("&Parametry"));
    txtPlik = new vui::KelClick(zapisz);
    txtPlik->setObjectName(QStringLiteral("txtPlik"));
    txtPlik->setButtonText(QStringLiteral("Przeglądaj..."));
    cbBezLogo = new QCheckBox(QStringLiteral("Nie załączaj logo firmy"), zapisz);
    cbBezLogo->setObjectName(QStringLiteral("cbBezLogo"));
    auto *grid = new QGridLayout(zapisz);
    grid->addWidget(vui::label(zapisz, nullptr, QStringLiteral("&Forma pliku:"), cmbFormat), 0, 0);
    grid->addWidget(cmbFormat, 0, 1);
    grid->addWidget(cmdParametry, 0, 2);
    grid->addWidget(vui::label(zapisz, nullptr, QStringLiteral("&Nazwa pliku:"), txtPlik), 1, 0);
    grid->addWidget(txtPlik, 1, 1, 1, 2);
    grid->addWidget(cbBezLogo, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    // the mail box stands as the title of its frame but does not switch the recipient list
    cbMail = new QCheckBox(QStringLiteral("Wyślij pocztą jako &załącznik wiadomości"), this);
    cbMail->setObjectName(QStringLiteral("cbMail"));
    auto *poczta = new QGroupBox(this);
    cmbAdresat = new vui::KelCombo(poczta);
    cmbAdresat->setObjectName(QStringLiteral("cmbAdresat"));
    cmbAdresat->setSlownik(QStringLiteral("SWPKO"));
    cmbAdresat->setEmptyText(QStringLiteral("(brak) - wybór z książki adresowej"));
    auto *pocztaLayout = new QHBoxLayout(poczta);
    pocztaLayout->addWidget(vui::label(poczta, nullptr, QStringLiteral("Adresat:"), cmbAdresat));
    pocztaLayout->addWidget(cmbAdresat, 1);

    cmdOk = vui::button(this, "cmdOk", QStringLiteral("OK"));
    cmdOk->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));
    auto *buttons = vui::buttonRow({ cmdOk, cmdAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(zapisz);
    layout->addWidget(cbMail);
    layout->addWidget(poczta);
    layout->addLayout(buttons);
    resize(560, sizeHint().height());

    connect(cmbFormat, &vui::KelCombo::valueChanged, this, &rapExport::formatChanged);
    connect(cmdParametry, &QPushButton::clicked, this, &rapExport::parametry);
    connect(txtPlik, &vui::KelClick::browseClicked, this, &rapExport::browse);
    connect(cmdOk, &QPushButton::clicked, this, &rapExport::ok);
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: every step that fails is passed over.
    m_programFolder = QDir::currentPath();
    QString folder;
    passOver([&] {
        folder = RegReportKeyRead(kKey, QStringLiteral("Folder"));
        if (folder.isEmpty())
            folder = RegSettings().FolderRaport;
        // Never a temporary folder, which the system empties: the user's documents, else home.
        if (folder.isEmpty())
            folder = ExpDocumentsFolder();
        while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
            folder.chop(1);
    });
    passOver([&] {
        m_proposed = ExpProposedName(
            BaseParRead(BaseDatabase, QStringLiteral("rap") + UserCode + QStringLiteral("ExpPlik"),
                QStringLiteral("Raport")));
    });
    m_folder = folder;
    txtPlik->setText(folder + u'/' + m_proposed + QStringLiteral(".pdf"));
    for (const ExpFormat &f : ExpFormats())
        cmbFormat->AddEntry(f.code, QString::fromUtf8(f.text));
    passOver([&] {
        const QString stored = RegReportKeyRead(kKey, QStringLiteral("Format"));
        cmbFormat->setValue(stored.isEmpty() ? 31 : stored.trimmed().toInt());
    });
    passOver([&] {
        cbMail->setChecked(RegReportKeyRead(kKey, QStringLiteral("Mail")) == QLatin1String("1"));
        cbBezLogo->setChecked(RegReportKeyRead(kKey, QStringLiteral("Logo")) == QLatin1String("1"));
    });
    passOver([&] {
        cmbAdresat->setDatabase(BaseDatabase);
        cmbAdresat->setSql(kAdresaci);
        cmbAdresat->Refresh();
    });
    PointerDefault();
}

void rapExport::setPrintDialog(vui::ReportPrintDialog *dialog, const QString &szablon)
{
    m_printDialog = dialog;
    m_szablon = szablon;
    // The print-out names its file and mail itself: the name the database keeps for the user is
    // the document another station of the same user (or no station, on a database open
    // read-only) printed last.
    passOver([&] {
        if (!dialog)
            return;
        const QString own = ExpProposedName(RepExportName(*dialog, chosenTemplate()));
        if (own.isEmpty())
            return;
        m_proposed = own;
        txtPlik->setText(m_folder + u'/' + m_proposed + QStringLiteral(".pdf"));
        formatChanged(); // the extension of the format chosen
    });
}

QString rapExport::chosenTemplate() const
{
    if (!m_szablon.isEmpty() || !m_printDialog)
        return m_szablon;
    vui::KelList *list = m_printDialog->lstSzablon();
    return list ? list->Value().toString() : QString();
}

void rapExport::ExpUstawEmail(const QString &par_opcja, qint32 par_indmail)
{
    passOver([&] {
        if (par_opcja != QLatin1String("swkon") || par_indmail <= 0)
            return;
        QString address;
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Email FROM swkon WHERE Indkon = ?"), { par_indmail });
        if (!rs.eof())
            address = rs.value(0).toString();
        rs.close();
        if (address.isEmpty()) {
            dao::Recordset p = BaseDatabase.openRecordset(
                QStringLiteral("SELECT Email FROM swpko WHERE Indkon = ?"), { par_indmail });
            for (; !p.eof() && address.isEmpty(); p.moveNext())
                address = p.value(0).toString();
            p.close();
        }
        if (!address.isEmpty())
            cmbAdresat->setValue(address);
    });
}

void rapExport::ExpFormatPlik(QString &pattern, QString &filter)
{
    const int code = cmbFormat->Value().toInt();
    cmdParametry->setEnabled(code != report::fmt::DosText && code != report::fmt::Word);
    if (const ExpFormat *f = ExpFormatFind(code)) {
        pattern = QString::fromLatin1(f->pattern);
        filter = QString::fromUtf8(f->filter) + u'|' + pattern;
    }
}

void rapExport::ExpUstawOpcje(qint32 code)
{
    auto *par = vui::windows().find<rapExppar>(QStringLiteral("rapExppar"));
    const ExpParams confirmed = par ? par->params() : ExpParams();
    ExpFillOptions(ExportOptions, code, par ? &confirmed : nullptr, exportPath());
}

QString rapExport::fileName() const
{
    return txtPlik->Text().trimmed();
}

QString rapExport::exportPath() const
{
    return QFileInfo(fileName()).absoluteFilePath();
}

void rapExport::formatChanged()
{
    QString pattern;
    QString filter;
    ExpFormatPlik(pattern, filter);
    if (!pattern.isEmpty())
        txtPlik->setText(ExpChangeExtension(txtPlik->Text(), pattern));
}

void rapExport::parametry()
{
    PointerHourglass();
    auto *par = vui::windows().load<rapExppar>(
        QStringLiteral("rapExppar"), [this] { return new rapExppar(this); });
    if (!par) {
        PointerDefault();
        return;
    }
    par->UstawOkno(qint16(cmbFormat->Value().toInt()));
    vui::showModal(par, this);
}

void rapExport::browse()
{
    Trapped(QStringLiteral("Eksport:Plik"), [&] {
        QString pattern;
        QString filter;
        ExpFormatPlik(pattern, filter);
        QString folder;
        QString name;
        PathSplit(txtPlik->Text(), folder, name);
        vui::FileRequest request;
        request.mode = vui::FileMode::Save;
        request.title = QStringLiteral("Zapisz raport jako...");
        request.initialDir = folder;
        request.fileName = txtPlik->Text();
        const qsizetype bar = filter.indexOf(u'|');
        if (bar > 0)
            request.filters << qMakePair(filter.left(bar), filter.mid(bar + 1));
        request.confirmOverwrite = false; // OK asks before it replaces a file
        const std::optional<QString> chosen = vui::prompts().file(request, this);
        if (chosen && !chosen->isEmpty())
            txtPlik->setText(*chosen);
    });
}

bool rapExport::checkFile(const QString &file)
{
    QString folder;
    QString name;
    PathSplit(file, folder, name);
    if (name.isEmpty()) {
        vui::msgBox(QStringLiteral("Wprowadź nazwę pliku."), vui::Buttons::Ok,
            vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
        txtPlik->lineEdit()->setFocus();
        return false;
    }
    if (ExpNameInvalid(name)) {
        vui::msgBox(QStringLiteral("Nieprawidłowa nazwa pliku: %1.").arg(name), vui::Buttons::Ok,
            vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
        txtPlik->lineEdit()->setFocus();
        return false;
    }
    // Never a database in place of which a report would leave every station without it, nor a
    // database's journal, write-ahead log or presence file, there or not yet (the engine would
    // take the export for its own file at the next opening): refused before any question (a
    // folder made, a file replaced).
    if (const QString why = ExpDatabaseTargetText(file); !why.isEmpty()) {
        vui::msgBox(
            why, vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
        txtPlik->lineEdit()->setFocus();
        return false;
    }
    if (folder.isEmpty() && file.startsWith(u'/'))
        folder = QStringLiteral("/");
    // a name without a folder lands in the current folder, which exists
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        if (vui::msgBox(
                QStringLiteral("Folder: %1 nie istnieje. Utworzyć nowy folder?").arg(folder),
                vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::Yes, QString(), this)
            != vui::Answer::Yes)
            return false;
        if (!CreateFolderAll(folder) || !QFileInfo(folder).isDir()) {
            vui::msgBox(QStringLiteral("Błąd tworzenia folderu: %1").arg(folder), vui::Buttons::Ok,
                vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
            return false;
        }
    }
    const QFileInfo info(file);
    if (info.exists()) {
        if (vui::msgBox(
                QStringLiteral("Plik: %1 istnieje na dysku. Zastąpić istniejący plik?").arg(file),
                vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), this)
            != vui::Answer::Yes)
            return false;
        // the old file stays until the new one is complete: it is checked, not deleted
        if (info.isDir() || !ExpWritable(file)) {
            vui::msgBox(accessText(file), vui::Buttons::Ok, vui::Icon::Information,
                vui::Answer::NoAnswer, QString(), this);
            return false;
        }
    }
    if (!ExpWritable(folder.isEmpty() ? QDir::currentPath() : folder)) {
        vui::msgBox(accessText(file), vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), this);
        return false;
    }
    return true;
}

void rapExport::mail(const QString &file)
{
    const QVariant to = cmbAdresat->Value();
    const QString recipient = to.isNull() ? QString() : to.toString();
    const QString mode = RegSettings().OpcjaBezMAPI;
    if (mode == QLatin1String("2")) {
        vmail::SendOutlookMail(m_proposed, recipient, kBody, QStringList { file });
        return;
    }
    if (mode == QLatin1String("3")) {
        vmail::SendOutlook2010Mail(m_proposed, recipient, kBody, QStringList { file });
        return;
    }
    // "1" and the simple mail interface alike: the composed message carries the file, which a
    // mailto link cannot, and the address never becomes part of a link
    vmail::Message m;
    if (!recipient.isEmpty())
        m.to << recipient;
    m.subject = m_proposed;
    m.attachments << file;
    QString reason;
    if (!vmail::compose(m, &reason))
        throw vmail::MailError(vmail::MailError::CannotCreateObject, reason);
}

void rapExport::ok()
{
    const QString file = fileName();
    if (!checkFile(file))
        return;
    hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool exported = false;
    // A mail the mail program did not take: its cause is told (no program error), the file
    // stays exported and the dialog comes back.
    QString mailFailure;
    const bool ran = Trapped(QStringLiteral("Eksport:OK"), [&] {
        const int code = cmbFormat->Value().toInt();
        ExpUstawOpcje(code);
        ExportOptions.DestinationType = 1;
        ExportOptions.DiskFileName = exportPath();
        if (!m_printDialog)
            throw std::runtime_error("Nie wybrano okna wydruku raportu.");
        const QString szablon = chosenTemplate();
        bool powtorz = false;
        // the print run reports its own failures
        exported = m_printDialog->RepPrint(
            QStringLiteral("Export"), szablon, powtorz, cbBezLogo->isChecked(), 0, false, 0, 0);
        if (exported && cbMail->isChecked()) {
            PointerHourglass();
            try {
                mail(ExportOptions.DiskFileName);
            } catch (const vmail::MailError &e) {
                mailFailure = e.description();
            } catch (...) {
                PointerDefault();
                throw;
            }
            PointerDefault();
        }
    });
    if (!mailFailure.isEmpty()) {
        vui::msgBox(mailFailure, vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer,
            QString(), this);
        exported = false;
    }
    if (!ran || !exported) {
        show(); // every value kept; nothing stored
        return;
    }
    QString folder;
    QString name;
    PathSplit(ExportOptions.DiskFileName, folder, name);
    RepReportKeySave(kKey, QStringLiteral("Format"), QString::number(cmbFormat->Value().toInt()));
    RepReportKeySave(kKey, QStringLiteral("Folder"), folder);
    RepReportKeySave(kKey, QStringLiteral("Mail"),
        cbMail->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    RepReportKeySave(kKey, QStringLiteral("Logo"),
        cbBezLogo->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    accept();
}

void rapExport::done(int result)
{
    // the save dialog may have moved the current folder
    QDir::setCurrent(m_programFolder);
    if (QWidget *par = vui::windows().find(QStringLiteral("rapExppar")))
        vui::unloadWindow(par);
    QDialog::done(result);
    if (m_unloading)
        return;
    m_unloading = true;
    vui::unloadWindow(this);
}
