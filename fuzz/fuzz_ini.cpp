#include "common.h"
#include "platform/text/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vtext::IniFile ini;
    ini.load(fuzz::writeInput(data, size, QStringLiteral("input.ini")));
    const QStringList sections = ini.sections();
    for (const QString &section : sections)
        for (const QString &key : ini.keys(section))
            (void)ini.value(section, key);
    if (!sections.isEmpty()) {
        ini.setValue(sections.first(), QStringLiteral("Klucz"), QStringLiteral("wartość\nz przerwą"));
        ini.removeSection(sections.last());
    }
    // What is written must read back as the same document.
    const QString text = ini.text();
    vtext::IniFile again;
    again.setText(text);
    if (again.text() != text)
        __builtin_trap();
    return 0;
}
