#include "common.h"
#include "master_data/importreader.h"

using namespace importdanych;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PlikImportu plik = readImportFile(
        fuzz::writeInput(data, size, QStringLiteral("import.txt")), QStringLiteral(";"));
    for (const Slownik slownik : {Slownik::Kontrahenci, Slownik::Produkty}) {
        const QList<Kolumna> &cols = kolumny(slownik);
        for (const Rekord &record : plik.records) {
            const QStringList &fields = record.fields;
            for (int i = 0; i < fields.size(); ++i) {
                const int limit = i + 1 < cols.size() ? maxLength(cols.at(i + 1).caption) : 0;
                const QString cell = cellText(fields.at(i), limit);
                (void)numberValue(cell);
                (void)moneyValue(cell);
                (void)daysValue(cell);
            }
            (void)NowyNumZew(fields, true, slownik, {});
        }
    }
    return 0;
}
