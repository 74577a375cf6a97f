#pragma once
// The single-instance guard. Every running copy of the program listens on a local socket named
// after the title it runs under, the user and the settings root; a starting copy that finds a
// listener under its plain title knows another copy runs. A lock file around "look, then
// listen" keeps two copies that start together from both missing each other, and the socket of
// a copy that died is removed before its name is taken again.
//
// The wire protocol is one line: "raise" asks the running copy to bring its main window
// forward (maximised, raised and activated).

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One copy's listener. The program holds one for its run (InstanceCheck makes it); tests make
// more in one process to stand for other running copies.
class InstanceListener : public QObject {
    Q_OBJECT

public:
    explicit InstanceListener(QObject *parent = nullptr);
    ~InstanceListener() override;

    // Listens under the title unless a live copy already does: the look and the listen happen
    // under the lock file. False when another copy holds the name or listening failed. A listener
    // that already listens stops first.
    bool listen(const QString &title);
    void close();
    bool isListening() const;
    QString title() const { return m_title; }

    // How many times another copy asked this one to come forward.
    int comeForwardCount() const { return m_comeForward; }

signals:
    // Another copy asked this one to come forward (after the main window was brought forward).
    void comeForwardRequested();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void comeForward();

    QLocalServer *m_server = nullptr;
    QString m_title;
    int m_comeForward = 0;
};

// The full path of the socket a copy running under the title listens on.
QString InstanceServerName(const QString &title);
// Whether a copy listens under the title.
bool InstanceRunning(const QString &title);
// Asks the copy listening under the title to come forward; false when none could be told.
bool InstanceBringForward(const QString &title);

// The guard of the start. "Instancje" of the program key (default "1") exactly "1": several
// copies may run; this copy listens under its title and the answer is false. Otherwise a copy
// running under the plain title T leads to the question whether a second copy should start
// (No the default): No tells the running copy to come forward and answers true (the caller ends
// the start); Yes gives this copy the title T + "(1)" and answers false. No copy running: false,
// the title stays T. Failures are passed over: the title is restored and the answer is false.
bool InstanceCheck();

// The run's listener (made by InstanceCheck or InstanceListen), nullptr when none.
InstanceListener *InstanceCurrent();
// Makes the run's listener listen under the title (replacing what it listened under).
bool InstanceListen(const QString &title);
// Stops and deletes the run's listener.
void InstanceStopListening();
