#include "support/uiharness.h"

#include "core/regstore.h"
#include "dravik/sample.h"
#include "dravik/structure.h"
#include "platform/ui/errorbridge.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMap>
#include <QPointer>

namespace uitest {

UiHarness::UiHarness(const HarnessOptions &options)
    : m_scratch(std::make_unique<testsupport::ScratchDir>())
    , m_oldLocale(QLocale())
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    RegSettingsReset();
    vui::installErrorTranslators();
    vui::setProgramTitle(QStringLiteral("Velonis VAT"));
    m_prompts = std::make_unique<ScriptedPrompts>();
    if (options.fakeHost)
        m_host = std::make_unique<FakeHost>();
    vui::setModalDriver([this](QDialog &dialog) {
        // A modal dialog waits on a person like a message box does.
        if (mainConnectionInTransaction() || holdsTransaction(m_db)) {
            const QByteArray msg
                = QStringLiteral("Okno modalne „%1” w trakcie transakcji bazy danych")
                      .arg(dialog.objectName())
                      .toUtf8();
            QTest::qFail(msg.constData(), __FILE__, __LINE__);
        }
        if (m_modals.isEmpty() || m_modals.first().name != dialog.objectName()) {
            const QByteArray msg = QStringLiteral("Nieoczekiwane okno modalne „%1”")
                                       .arg(dialog.objectName())
                                       .toUtf8();
            QTest::qFail(msg.constData(), __FILE__, __LINE__);
            dialog.reject();
            return;
        }
        const Modal m = m_modals.takeFirst();
        m.answer(dialog);
    });
    setUser(options.user);
    if (options.database) {
        m_dbPath = m_scratch->file(QStringLiteral("test.db"));
        dravik::createOrUpgrade(m_dbPath, options.password);
        dao::OpenOptions o;
        o.password = options.password;
        m_db = dao::Database::open(m_dbPath, o);
        m_prompts->watch(m_db);
        if (options.sample) {
            dravik::SampleOptions s;
            s.documents = options.sampleDocuments;
            dravik::generateSample(m_db, s);
        }
    }
}

UiHarness::~UiHarness()
{
    if (!m_verified)
        verify();
    vui::setModalDriver(nullptr);
    // Windows the test loaded go before the database and the host they stand on.
    QList<QPointer<QWidget>> loaded;
    for (QWidget *w : vui::windows().windows())
        loaded << w;
    for (const QPointer<QWidget> &w : loaded) {
        if (w && w != m_host.get())
            delete w.data();
    }
    m_host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fakeBin.reset();
    if (m_db.isOpen())
        m_db.close();
    m_prompts.reset();
    QLocale::setDefault(m_oldLocale);
}

void UiHarness::closeWindows()
{
    QList<QPointer<QWidget>> loaded;
    for (QWidget *w : vui::windows().windows())
        loaded << w;
    for (const QPointer<QWidget> &w : loaded) {
        if (w && (!vui::host() || w != vui::host()->window()))
            delete w.data();
    }
}

testsupport::FakeBin &UiHarness::fakeBin()
{
    if (!m_fakeBin)
        m_fakeBin = std::make_unique<testsupport::FakeBin>(m_scratch->path());
    return *m_fakeBin;
}

void UiHarness::setUser(const vui::SessionUser &user)
{
    vui::setCurrentUser(user);
}

void UiHarness::setRights(const QString &rights, bool readOnly)
{
    vui::SessionUser u = vui::currentUser();
    u.rights = rights;
    u.readOnly = readOnly;
    setUser(u);
}

void UiHarness::onModal(const QString &dialogName, std::function<void(QDialog &)> answer)
{
    m_modals << Modal { dialogName, std::move(answer) };
}

void UiHarness::verify()
{
    m_verified = true;
    m_prompts->verifyAllUsed();
    if (!m_modals.isEmpty()) {
        const QByteArray msg = QStringLiteral("Nie pokazano okna modalnego „%1”")
                                   .arg(m_modals.first().name)
                                   .toUtf8();
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
    }
}

bool UiHarness::click(QObject *root, const QString &name)
{
    auto *b = find<QAbstractButton>(root, name);
    if (!b)
        return false;
    b->click();
    return true;
}

QChar UiHarness::mnemonic(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        ++i; // "&&" shows one "&"
    }
    return QChar();
}

QStringList UiHarness::duplicateMnemonics(const QStringList &captions)
{
    QMap<QChar, QStringList> byLetter;
    for (const QString &c : captions)
        if (const QChar m = mnemonic(c); !m.isNull())
            byLetter[m] << c;
    QStringList lines;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it.value().size() > 1)
            lines << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(" | "));
    return lines;
}

} // namespace uitest
