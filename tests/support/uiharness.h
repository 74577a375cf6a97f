#pragma once
// The test harness of window tests. One UiHarness per test function gives:
// - a scratch folder with its own settings store (XDG_CONFIG_HOME) and the core's settings reset;
// - a fresh database made by the structure tool (optionally with sample data), open as db();
// - scripted prompts (prompts()) that fail the test on a question nobody expected, and on any
//   question or modal dialog shown while BaseDatabase holds a transaction;
// - the fake main window (host()), installed as the program's main-window host;
// - the current user and rights (setUser; "AD", "EDW", administrator by default);
// - scripted modal dialogs (onModal): a modal dialog is answered through its named controls,
//   never by a modal loop;
// - the fake desktop programs on PATH (fakeBin());
// - lookups of child widgets by objectName that fail the test when a name is missing.
// Leaving the harness closes every window it saw loaded and checks that every scripted answer
// was used.

#include "platform/db/database.h"
#include "platform/ui/host.h"
#include "support/fakehost.h"
#include "support/scriptedprompts.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QtTest>

#include <functional>
#include <memory>

namespace uitest {

struct HarnessOptions {
    bool database = true; // create and open a database with the structure tool
    bool sample = false; // fill it with the structure tool's sample data
    int sampleDocuments = 20;
    // Install the fake main window (off: the test builds the real one).
    bool fakeHost = true;
    QString password; // the database's password (an encrypted file)
    vui::SessionUser user { QStringLiteral("AD"), QStringLiteral("Administrator Programu"), true,
        QStringLiteral("EDW"), false };
};

// A harness without a database, for windows that never open one.
inline HarnessOptions noDatabase()
{
    HarnessOptions o;
    o.database = false;
    return o;
}

// A harness on the structure tool's sample data, with that many sales documents.
inline HarnessOptions sampleData(int documents = HarnessOptions().sampleDocuments)
{
    HarnessOptions o;
    o.sample = true;
    o.sampleDocuments = documents;
    return o;
}

// A harness with neither a database nor the fake main window: the test starts the program's own.
inline HarnessOptions bare()
{
    HarnessOptions o;
    o.fakeHost = false;
    o.database = false;
    return o;
}

class UiHarness {
public:
    explicit UiHarness(const HarnessOptions &options = HarnessOptions());
    ~UiHarness();
    UiHarness(const UiHarness &) = delete;
    UiHarness &operator=(const UiHarness &) = delete;

    testsupport::ScratchDir &scratch() { return *m_scratch; }
    dao::Database &db() { return m_db; }
    QString databasePath() const { return m_dbPath; }
    ScriptedPrompts &prompts() { return *m_prompts; }
    FakeHost &host() { return *m_host; }
    testsupport::FakeBin &fakeBin();

    void setUser(const vui::SessionUser &user);
    // Rights only ("E+W", "EDW", "P+W", "P"), the rest of the user kept.
    void setRights(const QString &rights, bool readOnly = false);

    // The next modal dialog shown must be named dialogName; answer runs with it shown (set its
    // controls, press its buttons); showModal then answers the dialog's result.
    void onModal(const QString &dialogName, std::function<void(QDialog &)> answer);
    int pendingModals() const { return int(m_modals.size()); }

    // Checks that every scripted prompt and modal answer was used.
    void verify();
    // Deletes the windows the test loaded, the host's main window kept: a fixture does it before it
    // puts back the program state those windows still read.
    static void closeWindows();

    // A child (or the root itself) by objectName; fails the test when there is none.
    template <class T = QWidget> static T *find(QObject *root, const QString &name)
    {
        if (root && root->objectName() == name)
            if (auto *self = qobject_cast<T *>(root))
                return self;
        T *found = root ? root->findChild<T *>(name) : nullptr;
        if (!found) {
            const QByteArray msg = QStringLiteral("Brak kontrolki „%1” w „%2”")
                                       .arg(name, root ? root->objectName() : QString())
                                       .toUtf8();
            QTest::qFail(msg.constData(), __FILE__, __LINE__);
        }
        return found;
    }
    // Clicks a button (QAbstractButton) found by name.
    static bool click(QObject *root, const QString &name);

    // The letter Alt chooses in a caption ("Z&apisz": 'a'), lower case; null when none.
    static QChar mnemonic(const QString &caption);
    // The Alt letters that more than one of the captions use, one line each ("a: Z&apisz |
    // &Anuluj"); empty when every letter is used once.
    static QStringList duplicateMnemonics(const QStringList &captions);

private:
    struct Modal {
        QString name;
        std::function<void(QDialog &)> answer;
    };
    std::unique_ptr<testsupport::ScratchDir> m_scratch;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<testsupport::FakeBin> m_fakeBin;
    QList<Modal> m_modals;
    dao::Database m_db;
    QString m_dbPath;
    QLocale m_oldLocale;
    bool m_verified = false;
};

} // namespace uitest
