#pragma once
// The tool's small window: create a new database file (optionally protected by a password and
// filled with sample data) or bring a chosen one up to the current structure. Its questions and
// messages go through the program's prompts seam, so that tests can answer them.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace dravik {

class StructureWindow : public QWidget {
    Q_OBJECT

public:
    explicit StructureWindow(QWidget *parent = nullptr);

private:
    void choosePath();
    void createDatabase();
    void upgradeChosen();
    void inform(const QString &text);
    // Runs one operation with the wait cursor; shows its failure. True when it succeeded.
    template <typename Fn> bool run(Fn &&operation);

    QLineEdit *m_path;
    QLineEdit *m_password;
    QCheckBox *m_sample;
    QLabel *m_status;
    bool m_busy = false;
};

} // namespace dravik
