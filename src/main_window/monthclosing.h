#pragma once
// Closing and reopening months: the closed mark fadok.wskzam of every sales document of a month,
// in every register at once, in chronological order only.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace vui {
class KelList;
}

// The month-closing work without the window: GUI-free, so it can be tested alone.
namespace zammies {
// Whether the month is the one the dialog offers: to close, the earliest month holding an open
// document; to open, the latest holding a closed one.
bool offered(qint32 month, qint32 year, bool close);
// Sets or clears the closed mark of every sales document of the month in one transaction, when
// under its lock the month is still the one offered (another station may have closed or opened
// months while the question was open); false: nothing written.
bool setClosed(qint32 month, qint32 year, bool closed);
// What the dialog says when the months changed at another station meanwhile.
inline const QString ZmianaTekst = QStringLiteral(
    "Okresy zostały zmienione na innym stanowisku. Nic nie zostało zmienione. Sprawdź listy okresów i "
    "spróbuj ponownie.");
// The list SQL of the open (closed == false) or closed months.
QString listSql(bool closed);
} // namespace zammies

class dlgZamMies : public QDialog {
    Q_OBJECT

public:
    explicit dlgZamMies(QWidget *parent = nullptr);

    bool Zamknij();
    bool Otworz();
    void ListyOdswiez();

    qint32 closeMonth() const { return m_closeMonth; }
    qint32 closeYear() const { return m_closeYear; }
    qint32 openMonth() const { return m_openMonth; }
    qint32 openYear() const { return m_openYear; }

protected:
    void reject() override;

private:
    bool change(bool close);

    vui::KelList *lstOtwMies;
    vui::KelList *lstZamMies;
    QPushButton *cmdZamknij;
    QPushButton *cmdOtworz;
    QPushButton *cmdOk;
    qint32 m_closeMonth = 0;
    qint32 m_closeYear = 0;
    qint32 m_openMonth = 0;
    qint32 m_openYear = 0;
};
