// The sales register rules without windows: the kind rules in their order, the month rule with
// both of its texts, and the numbering template joined and split as the windows store it.

#include "admin/rejestr.h"
#include "main_window/numbering.h"

#include <QtTest>

using rejestr::Regula;

class TestRejestr : public QObject {
    Q_OBJECT

private slots:
    void kindRules_data();
    void kindRules();
    void monthRule_data();
    void monthRule();
    void numberTemplate_data();
    void numberTemplate();
};

void TestRejestr::kindRules_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("rule");
    const auto row = [](const char *name, const char *kinds, Regula r) {
        QTest::newRow(name) << QString::fromLatin1(kinds) << int(r);
    };
    row("Pro-Forma alone passes", "FPRO,", Regula::Brak);
    row("Pro-Forma with a note: rule 1", "FPRO,NOTA,", Regula::ProForma);
    row("Pro-Forma with FVNP: only rule 1", "FVNP,FPRO,", Regula::ProForma);
    row("FVNP with its correction passes", "FVNP,KFVNP,", Regula::Brak);
    row("FVNP with FVAT: rule 2", "FVAT,FVNP,", Regula::Fvnp);
    row("KFVNP alone passes", "KFVNP,", Regula::Brak);
    row("FWDT with its correction passes", "FWDT,KFWDT,", Regula::Brak);
    row("FWDT with FVAT: rule 3", "FVAT,FWDT,", Regula::Fwdt);
    row("FWDT with KFVNP: rule 2 is tested first", "FWDT,KFVNP,", Regula::Fvnp);
    row("FVAT, KFVAT and NOTA combine freely", "FVAT,KFVAT,NOTA,", Regula::Brak);
    row("an empty list passes the kind rules", "", Regula::Brak);
}

void TestRejestr::kindRules()
{
    QFETCH(QString, kinds);
    QFETCH(int, rule);
    QCOMPARE(int(rejestr::RegulaDokumentow(kinds)), rule);
}

void TestRejestr::monthRule_data()
{
    QTest::addColumn<bool>("monthly");
    QTest::addColumn<QString>("part2");
    QTest::addColumn<QString>("part3");
    QTest::addColumn<bool>("passes");
    QTest::newRow("monthly, month as part 3, part 2 empty") << true << ""
                                                            << "/Miesiąc" << true;
    QTest::newRow("monthly, both parts empty") << true << ""
                                               << "" << false;
    QTest::newRow("monthly, years only") << true << "/Rok[2]"
                                         << "/Rok[4]" << false;
    QTest::newRow("yearly needs no month") << false << ""
                                           << "" << true;
}

void TestRejestr::monthRule()
{
    QFETCH(bool, monthly);
    QFETCH(QString, part2);
    QFETCH(QString, part3);
    QFETCH(bool, passes);
    QCOMPARE(rejestr::RegulaMiesiacaSpelniona(monthly, part2, part3), passes);
    // The dialog and the wizard say it in their own words.
    QVERIFY(
        rejestr::RegulaTekst(Regula::Miesiac)
            .startsWith(QStringLiteral("Jeżeli ustawiona jest miesięczna numeracja dokumentów")));
    QVERIFY(rejestr::RegulaTekst(Regula::Miesiac, true)
                .startsWith(QStringLiteral("Jeżeli ustawiłeś numerację miesięczną")));
}

void TestRejestr::numberTemplate_data()
{
    QTest::addColumn<QString>("part2");
    QTest::addColumn<QString>("part3");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");
    QTest::newRow("month, year and a text") << "/Miesiąc"
                                            << "/Rok[4]"
                                            << "FV"
                                            << "Numer/Miesiąc/Rok[4]/FV";
    QTest::newRow("a year only") << "/Rok[4]"
                                 << ""
                                 << ""
                                 << "Numer/Rok[4]";
    QTest::newRow("the number alone") << ""
                                      << ""
                                      << ""
                                      << "Numer";
}

void TestRejestr::numberTemplate()
{
    QFETCH(QString, part2);
    QFETCH(QString, part3);
    QFETCH(QString, text);
    QFETCH(QString, joined);
    QCOMPARE(NumSzablonSklej(QStringLiteral("Numer"), part2, part3, text), joined);
    QString p2, p3, t;
    NumSzablonRozbierz(joined, p2, p3, t);
    QCOMPARE(p2, part2);
    QCOMPARE(p3, part3);
    QCOMPARE(t, text);
}

QTEST_GUILESS_MAIN(TestRejestr)
#include "test_admin_rejestr.moc"
