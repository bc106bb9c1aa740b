// The settings file and the INI store under it (the project files use the same store).
//
// - Whatever the store reads from a file, it writes so that it reads back the same values, in no
//   new folder; writing that again gives the same text.
// - Values the program sets, under any key it can set, read back as set (the input as a list of
//   keys and values).
// - The settings read from a file, written and read again are written with the same values.

#include "FuzzSupport.h"

#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"

#include <QFile>

using namespace zaltor;

namespace {

IniFile loadedFrom(const QString &path)
{
    IniFile ini;
    ini.UseUnicode = true;
    FUZZ_CHECK(ini.Load(path), ini.LastError());
    return ini;
}

QByteArray savedTo(IniFile &ini, const QString &path)
{
    ini.File = path;
    FUZZ_CHECK(ini.Save(), ini.LastError());
    return fuzz::read(path);
}

void storeRoundTrip(const QByteArray &input)
{
    IniFile first = loadedFrom(fuzz::file(QStringLiteral("input.ini"), input));
    const QByteArray written = savedTo(first, fuzz::scratch().absolute(QStringLiteral("written.ini")));
    IniFile second = loadedFrom(fuzz::scratch().absolute(QStringLiteral("written.ini")));
    FUZZ_EQUAL(fuzz::valuesOf(second), fuzz::valuesOf(first));
    FUZZ_EQUAL(savedTo(second, fuzz::scratch().absolute(QStringLiteral("again.ini"))), written);
}

// Lines of the input as key, value, key, value...
void setValuesRoundTrip(const QString &text)
{
    IniFile set;
    set.UseUnicode = true;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        set.setItem(lines[i], lines[i + 1]);
    savedTo(set, fuzz::scratch().absolute(QStringLiteral("set.ini")));
    const IniFile back = loadedFrom(fuzz::scratch().absolute(QStringLiteral("set.ini")));
    FUZZ_EQUAL(fuzz::valuesOf(back), fuzz::valuesOf(set));
}

void settingsRoundTrip(const QByteArray &input)
{
    cSettings first;
    first.LoadSettings(nullptr, fuzz::file(QStringLiteral("Zaltor.ini"), input));
    // An input of which no line reads is moved aside, to a new name each time.
    if (first.Unreadable)
        QFile::remove(first.Unreadable->keptAs);
    const QString once = fuzz::scratch().absolute(QStringLiteral("once.ini"));
    FUZZ_CHECK(first.WriteSettings(once), first.INI->LastError());
    cSettings second;
    FUZZ_CHECK(second.LoadSettings(nullptr, once), second.INI->LastError());
    const QString twice = fuzz::scratch().absolute(QStringLiteral("twice.ini"));
    FUZZ_CHECK(second.WriteSettings(twice), second.INI->LastError());
    FUZZ_EQUAL(fuzz::valuesOf(twice), fuzz::valuesOf(once));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    storeRoundTrip(input);
    setValuesRoundTrip(fuzz::utf16(data, size));
    settingsRoundTrip(input);
    return 0;
}
