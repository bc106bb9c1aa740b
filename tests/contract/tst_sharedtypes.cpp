/*
 * Exercises the shared contract types through Qt Test: the keyed, ordered Collection and the
 * Dictionary, DateTime with its stored text, calendar arithmetic and conversions through the local
 * zone, and the number helpers for half-even rounding and numeric text. Each slot builds its own
 * values, so slots don't depend on one another. The zone slots are the exception to a quiet
 * environment: they set TZ, call tzset and then DateTime::zoneChanged, in that order, and end by
 * unsetting TZ the same way so later slots see the environment's zone. Data-driven slots pair a
 * _data function that declares columns and rows with a slot that fetches them by name.
 */
#include "contract/Collection.h"
#include "contract/DateTime.h"
#include "contract/Dictionary.h"
#include "contract/Numbers.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

#include <ctime>

using namespace zaltor;

class TestSharedTypes : public QObject
{
    Q_OBJECT

private slots:
    // Positions run from 1. With the default comparison, keys match without regard to case ("ONE"
    // finds "One", "Three" finds "three"), and keys() lists only the keys given, in insertion
    // order, leaving out the keyless item.
    void collectionOrderAndKeys()
    {
        Collection<int> c;
        c.add(QStringLiteral("One"), 1);
        c.add(2); // without key
        c.add(QStringLiteral("three"), 3);
        QCOMPARE(c.count(), 3);
        QCOMPARE(c.item(1), 1);
        QCOMPARE(c.item(2), 2);
        QCOMPARE(c.item(QStringLiteral("ONE")), 1);
        QCOMPARE(c.indexOf(QStringLiteral("Three")), 3);
        QCOMPARE(c.keys(), QStringList({"One", "three"}));

        // remove(1) drops the first entry, "One", so "three" moves from position 3 to 2 while its
        // key still finds it.
        c.remove(1);
        QCOMPARE(c.item(QStringLiteral("three")), 3); // positions follow a removal
        QCOMPARE(c.indexOf(QStringLiteral("three")), 2);
        // insert(1, ...) puts the new entry before all others, giving 0, 2, 3 and pushing "three"
        // back to position 3.
        c.insert(1, QStringLiteral("zero"), 0);
        QList<int> order;
        // Range-for walks the items in position order.
        for (int v : c)
            order.append(v);
        QCOMPARE(order, QList<int>({0, 2, 3}));
        QCOMPARE(c.indexOf(QStringLiteral("three")), 3);
    }

    // Removing entries while a range-for walks the collection must neither skip nor repeat any:
    // all six are visited although 2, 4 and 6 go during the walk.
    void collectionRemovalWhileIterating()
    {
        Collection<int> c(KeyCompare::Exact);
        for (int i = 1; i <= 6; ++i)
            c.add(QString::number(i), i);
        QList<int> visited;
        for (int v : c) {
            visited.append(v);
            if (v % 2 == 0)
                c.remove(QString::number(v)); // the sweep's pattern
        }
        // After the walk 1, 3 and 5 remain; removing "5" leaves 1 and 3, so 3 sits at position 2.
        c.remove(QStringLiteral("5"));
        QCOMPARE(visited, QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(c.count(), 2);
        QCOMPARE(c.item(2), 3);
        QCOMPARE(c.indexOf(QStringLiteral("3")), 2);
        QCOMPARE(c.keys(), QStringList({"1", "3"}));
        // An addition after removals still appends at the end: "7" takes position 3, and position
        // 4 lies past the end and throws.
        c.add(QStringLiteral("7"), 7);
        QCOMPARE(c.item(QStringLiteral("7")), 7);
        QCOMPARE(c.item(3), 7);
        QVERIFY_THROWS_EXCEPTION(Error, c.item(4));
    }

    // Every failure throws Error carrying a number; the lambda fails the slot if the call returns
    // normally and otherwise compares the number.
    void collectionErrors()
    {
        Collection<int> c;
        c.add(QStringLiteral("a"), 1);
        auto expectError = [](auto call, int number) {
            try {
                call();
                QFAIL("no error");
            } catch (const Error &e) {
                QCOMPARE(e.number(), number);
            }
        };
        // Under the default comparison "A" duplicates "a", so add throws, and the count staying 1
        // shows a failed add leaves nothing behind.
        expectError([&] { c.add(QStringLiteral("A"), 2); }, 457);
        QCOMPARE(c.count(), 1);
        expectError([&] { c.item(QStringLiteral("b")); }, 5);
        // Position 0 and a position past the count give the same number, so valid positions are
        // exactly 1 to count().
        expectError([&] { c.item(0); }, 9);
        expectError([&] { c.item(2); }, 9);
        expectError([&] { c.remove(QStringLiteral("b")); }, 5);
        // find and value are the non-throwing lookups: null, or the fallback given, for an unknown
        // key.
        QCOMPARE(c.find(QStringLiteral("b")), nullptr);
        QCOMPARE(c.value(QStringLiteral("b"), -1), -1);
    }

    void collectionExactKeys()
    {
        // With KeyCompare::Exact, keys that differ only in case are separate entries.
        Collection<int> names(KeyCompare::Exact);
        names.add(QStringLiteral("a.txt"), 1);
        names.add(QStringLiteral("A.txt"), 2); // two files on Linux
        QCOMPARE(names.item(QStringLiteral("A.txt")), 2);
        QVERIFY(!names.contains(QStringLiteral("A.TXT")));
    }

    // Runs the random check once per comparison mode; the mode travels as int and is cast back in
    // the slot.
    void collectionIndexFollowsTheEntries_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("exact") << int(KeyCompare::Exact);
        QTest::newRow("text") << int(KeyCompare::Text);
    }

    // Adds, removals by key and by position, insertions and clearing in a random order, checked
    // after each step against a plain list: the index must find every key with its item, and none
    // that is gone, through growth, removals that move other keys back, and compaction. Positions
    // are asked for after every third step, so that they are found across the gaps removals leave,
    // after additions behind those gaps, and after an addition closed them; now and then the spare
    // room is given back.
    void collectionIndexFollowsTheEntries()
    {
        QFETCH(int, mode);
        const auto compare = KeyCompare(mode);
        // Mirrors the collection's comparison in the model: plain equality for Exact, case-folded
        // equality for Text.
        const auto same = [compare](const QString &a, const QString &b) {
            return compare == KeyCompare::Exact ? a == b : a.toCaseFolded() == b.toCaseFolded();
        };
        Collection<int> c(compare);
        QList<std::pair<QString, int>> model; // in order; an empty key for an item without key
        // A fixed seed makes the sequence of steps, and so any failure, the same on every run.
        QRandomGenerator random(7);
        int next = 0;
        for (int step = 0; step < 6000; ++step) {
            // Few distinct names, in two cases, so duplicates and case variants are common.
            const QString key = (random.bounded(2) ? QStringLiteral("K") : QStringLiteral("k")) +
                                QString::number(random.bounded(300));
            // The model's keyed entry that the collection should treat as the same key; keyless
            // entries, stored with an empty name, never match.
            const auto held = std::find_if(model.cbegin(), model.cend(), [&](const auto &entry) {
                return !entry.first.isEmpty() && same(entry.first, key);
            });
            // Positional removal and insertion only happen on these steps, so between them the key
            // index alone has to stay right.
            const bool positions = step % 3 == 0;
            // In steps 1300 to 1999 of each 2000 only cases 0 to 2 are drawn: keyed adds and
            // takes, no positional changes and no keyless adds.
            switch (random.bounded(step % 2000 < 1300 ? 6 : 3)) { // grows, then mostly shrinks
            case 0:
            case 1:
                if (held != model.cend()) {
                    // A key already held, in any case under Text, must make add throw; next still
                    // advances, which does no harm because values only need to differ.
                    QVERIFY_THROWS_EXCEPTION(Error, c.add(key, ++next));
                } else {
                    c.add(key, ++next);
                    model.append({key, next});
                }
                break;
            case 2:
                // take reports whether the key was present and removes it; a missing key gives
                // false instead of throwing.
                QCOMPARE(c.take(key), held != model.cend());
                if (held != model.cend())
                    model.removeAt(held - model.cbegin());
                break;
            case 3:
                if (positions && !model.isEmpty()) {
                    // A position from 1 to size; the model's index is one less.
                    const qsizetype position = random.bounded(int(model.size())) + 1;
                    c.remove(position);
                    model.removeAt(position - 1);
                }
                break;
            case 4:
                if (positions && held == model.cend()) {
                    // Insertion also accepts size + 1, which appends: with 4 entries the position
                    // is drawn from 1 to 5. Only a key not yet held is inserted.
                    const qsizetype position = random.bounded(int(model.size()) + 1) + 1;
                    c.insert(position, key, ++next);
                    model.insert(position - 1, {key, next});
                }
                break;
            case 5:
                c.add(++next);
                model.append({QString(), next});
                break;
            }
            // Clears at steps 1999, 3999 and 5999, so each 2000-step phase starts empty.
            if (step % 2000 == 1999) {
                c.clear();
                model.clear();
            }
            // Giving back spare room keeps every entry and its place.
            if (step % 250 == 125)
                c.squeeze();
            // The count and every keyed entry are checked after every step, not only on position
            // steps.
            QCOMPARE(c.count(), model.size());
            for (const auto &[name, item] : model) {
                if (name.isEmpty())
                    continue;
                const int *found = c.find(name);
                QVERIFY(found);
                QCOMPARE(*found, item);
                // Under Text a lower-cased key must reach the very same stored item, so the
                // pointers are compared, not just the values.
                if (compare == KeyCompare::Text)
                    QCOMPARE(c.find(name.toLower()), found);
            }
            // The step's key, whether it stayed, came or went.
            QCOMPARE(c.contains(key), std::any_of(model.cbegin(), model.cend(), [&](const auto &entry) {
                         return !entry.first.isEmpty() && same(entry.first, key);
                     }));
            if (positions) {
                for (qsizetype i = 0; i < model.size(); ++i) {
                    // Position i + 1 in the collection matches index i in the model, and each key
                    // reports that same position.
                    QCOMPARE(c.item(i + 1), model[i].second);
                    if (!model[i].first.isEmpty())
                        QCOMPARE(c.indexOf(model[i].first), i + 1);
                }
            }
        }
    }

    // Dictionary compares keys exactly by default, unlike Collection, so "Key" and "key" are two
    // entries; setItem adds a missing key and overwrites an existing one.
    void dictionary()
    {
        Dictionary<QString> exact;
        exact.add(QStringLiteral("Key"), QStringLiteral("v"));
        QVERIFY(!exact.exists(QStringLiteral("key")));
        exact.setItem(QStringLiteral("key"), QStringLiteral("w"));
        QCOMPARE(exact.count(), 2);

        Dictionary<QString> text(KeyCompare::Text);
        text.setItem(QStringLiteral("Key"), QStringLiteral("v"));
        text.setItem(QStringLiteral("KEY"), QStringLiteral("w"));
        QCOMPARE(text.count(), 1);
        // item of a missing key gives a default-constructed value instead of throwing.
        QCOMPARE(text.item(QStringLiteral("key")), QStringLiteral("w"));
        QCOMPARE(text.item(QStringLiteral("missing")), QString());
        QCOMPARE(text.count(), 1); // reading never adds

        text.setItem(QStringLiteral("b"), QStringLiteral("x"));
        // rename keeps the entry in its place: "key" was first, so "a" comes before "b".
        text.rename(QStringLiteral("key"), QStringLiteral("a"));
        QCOMPARE(text.keys(), QStringList({"a", "b"}));
        // Renaming onto a key that exists under the comparison ("B" equals "b" in Text) throws and
        // leaves both keys as they were.
        QVERIFY_THROWS_EXCEPTION(Error, text.rename(QStringLiteral("a"), QStringLiteral("B")));
        QCOMPARE(text.keys(), QStringList({"a", "b"}));
        QVERIFY_THROWS_EXCEPTION(Error, text.remove(QStringLiteral("zz")));
    }

    // Stored text is year/month/day with an optional hour:minute and optional seconds; the written
    // form drops leading zeros and always writes all three time fields. Calendar checks, a
    // locale's own form and trailing characters all make it invalid.
    void storedDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("written");
        QTest::newRow("no leading zeros") << "2005/3/7 14:5:9" << true << "2005/3/7 14:5:9";
        QTest::newRow("leading zeros read") << "2005/03/07 04:05:09" << true << "2005/3/7 4:5:9";
        QTest::newRow("date alone") << "2024/2/29" << true << "2024/2/29 0:0:0";
        QTest::newRow("no seconds") << "2024/2/29 10:30" << true << "2024/2/29 10:30:0";
        // The text "0" reads as day zero, 1899/12/30 at midnight.
        QTest::newRow("zero") << "0" << true << "1899/12/30 0:0:0";
        QTest::newRow("day zero") << "1899/12/30 0:0:0" << true << "1899/12/30 0:0:0";
        QTest::newRow("before day zero") << "1800/1/1 12:0:0" << true << "1800/1/1 12:0:0";
        QTest::newRow("no leap day") << "2023/2/29 0:0:0" << false << "";
        QTest::newRow("bad hour") << "2023/2/1 24:0:0" << false << "";
        QTest::newRow("locale form") << "07.03.2005 14:05:09" << false << "";
        QTest::newRow("junk after") << "2005/3/7 14:5:9x" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }

    void storedDateText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, written);
        bool ok = false;
        // Success is reported through the ok pointer, not through the returned value.
        const DateTime d = DateTime::fromStoredText(text, &ok);
        QCOMPARE(ok, valid);
        if (valid) {
            QCOMPARE(d.toStoredText(), written);
            // Reading the written text again, with no ok pointer, gives an equal DateTime.
            QCOMPARE(DateTime::fromStoredText(d.toStoredText()), d);
        } else {
            // A text that fails to read yields the zero date.
            QVERIFY(d.isZero());
        }
    }

    void dateArithmetic()
    {
        QVERIFY(DateTime().isZero());
        // Time counts from 1899/12/30 00:00, so that moment is 0 seconds and 1900/1/1 is day 2.
        QCOMPARE(DateTime::fromParts(1899, 12, 30).seconds(), 0);
        QCOMPARE(DateTime::fromParts(1900, 1, 1).dayNumber(), 2);
        // 1899/12/29 06:00 lies 18 hours, -64800 seconds, before day zero; its day number is its
        // calendar day, -1, where truncating toward zero would give 0.
        QCOMPARE(DateTime::fromParts(1899, 12, 29, 6).dayNumber(), -1);
        QCOMPARE(DateTime::fromParts(2024, 1, 1).dayOfWeek(), 1); // a Monday
        const DateTime d = DateTime::fromParts(2024, 12, 31, 23, 59, 59);
        // One second after the last second of 2024 rolls month, day and year over together.
        QCOMPARE(d.addSeconds(1), DateTime::fromParts(2025, 1, 1));
        QCOMPARE(d.date(), DateTime::fromParts(2024, 12, 31));
        QVERIFY(d < d.addSeconds(1));
        // addDays(1) is exactly 86400 seconds.
        QCOMPARE(d.secondsTo(d.addDays(1)), 86400);
    }

    // Setting TZ reaches the C library only after tzset, and DateTime::zoneChanged is called after
    // it; the same three steps at the end put the environment's zone back for later slots.
    void dateAtItsOwnOffset()
    {
        // A winter time and a summer time each survive the trip through system time, whatever
        // offset is in force today.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        DateTime::zoneChanged();
        for (const DateTime d :
             {DateTime::fromParts(2024, 1, 15, 12, 0, 0), DateTime::fromParts(2024, 7, 15, 12, 0, 0)}) {
            QCOMPARE(DateTime::fromUnixTime(d.toUnixTime()), d);
            QCOMPARE(DateTime::fromQDateTime(d.toQDateTime()), d);
        }
        // Berlin runs one hour ahead of UTC in January and two in July, so noon local is 11:00 and
        // 10:00 UTC.
        QCOMPARE(DateTime::fromParts(2024, 1, 15, 12).toUnixTime(), 1705316400); // 11:00 UTC
        QCOMPARE(DateTime::fromParts(2024, 7, 15, 12).toUnixTime(), 1721037600); // 10:00 UTC
        qunsetenv("TZ");
        tzset();
        DateTime::zoneChanged();
    }

    void datesAroundAChangeOfTheClocks()
    {
        // Every conversion both ways on and around the days the clocks change agrees with the C
        // library's own, also after other days of the same zone were converted, and after the zone
        // changed.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        DateTime::zoneChanged();
        // The C library's reading of a moment rebuilt as a DateTime; struct tm counts years from
        // 1900 and months from 0.
        const auto library = [](qint64 t) {
            const time_t moment = time_t(t);
            struct tm parts = {};
            localtime_r(&moment, &parts);
            return DateTime::fromParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                                       parts.tm_min, parts.tm_sec);
        };
        // 2024-03-31 01:00 UTC (02:00 becomes 03:00) and 2024-10-27 01:00 UTC (03:00 becomes 02:00).
        for (const qint64 change : {qint64(1711846800), qint64(1729990800)}) {
            // Steps of 599 seconds, not a round number, so samples over the four days around each
            // change fall on varied minutes and seconds.
            for (qint64 t = change - 2 * 86400; t <= change + 2 * 86400; t += 599)
                QCOMPARE(DateTime::fromUnixTime(t), library(t));
            // Every single second from two before to two after each change.
            for (qint64 t = change - 2; t <= change + 2; ++t)
                QCOMPARE(DateTime::fromUnixTime(t), library(t));
        }
        // Local times back to moments, the skipped and the repeated hour included.
        const auto libraryMoment = [](const DateTime &d) {
            struct tm parts = {};
            parts.tm_year = d.year() - 1900;
            parts.tm_mon = d.month() - 1;
            parts.tm_mday = d.day();
            parts.tm_hour = d.hour();
            parts.tm_min = d.minute();
            parts.tm_sec = d.second();
            // tm_isdst of -1 leaves mktime to decide whether summer time applies.
            parts.tm_isdst = -1;
            return qint64(mktime(&parts));
        };
        for (const DateTime changeDay : {DateTime::fromParts(2024, 3, 31), DateTime::fromParts(2024, 10, 27)}) {
            // Four days each side of midnight on each change day, stepped by 599 seconds, so the
            // skipped and the repeated hour are both crossed.
            for (qint64 s = -4 * 86400; s <= 4 * 86400; s += 599) {
                const DateTime local = changeDay.addSeconds(s);
                QCOMPARE(local.toUnixTime(), libraryMoment(local));
            }
        }
        // 01:59:59 is the last local second before the skipped hour, and 03:00:00 is the next
        // second, one later as a moment.
        QCOMPARE(DateTime::fromParts(2024, 3, 31, 1, 59, 59).toUnixTime(), 1711846799);
        QCOMPARE(DateTime::fromParts(2024, 3, 31, 3, 0, 0).toUnixTime(), 1711846800);
        QCOMPARE(DateTime::fromUnixTime(1711846799), DateTime::fromParts(2024, 3, 31, 1, 59, 59));
        QCOMPARE(DateTime::fromUnixTime(1711846800), DateTime::fromParts(2024, 3, 31, 3, 0, 0));
        // In October the hour from 02:00 repeats: 1729990799 reads as 02:59:59 summer time and the
        // next second as 02:00:00 again.
        QCOMPARE(DateTime::fromUnixTime(1729990799), DateTime::fromParts(2024, 10, 27, 2, 59, 59));
        QCOMPARE(DateTime::fromUnixTime(1729990800), DateTime::fromParts(2024, 10, 27, 2, 0, 0));
        qputenv("TZ", "America/New_York");
        tzset();
        DateTime::zoneChanged();
        // The same moment as 03:00 in Berlin, 01:00 UTC, is 21:00 the day before in New York at
        // UTC-4.
        QCOMPARE(DateTime::fromUnixTime(1711846800), DateTime::fromParts(2024, 3, 30, 21, 0, 0));
        QCOMPARE(DateTime::fromParts(2024, 3, 30, 21, 0, 0).toUnixTime(), 1711846800);
        qunsetenv("TZ");
        tzset();
        DateTime::zoneChanged();
    }

    // A half goes to the even neighbour for either sign, so 0.5 gives 0 and 3.5 gives 4; other
    // fractions round to the nearer whole number.
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("-3.5") << -3.5 << -4.0;
        QTest::newRow("2.4") << 2.4 << 2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
        QTest::newRow("0.5") << 0.5 << 0.0;
    }

    void rounding()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

    // Numeric text allows surrounding blanks, a sign, a fraction and an exponent, but not hex, a
    // comma or digits outside ASCII. toInt32 rounds half to even and gives 0 with ok false beyond
    // 32 bits, though such text still counts as numeric.
    void numericTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("fits32");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << true << qint64(42);
        QTest::newRow("blanks and sign") << " -7 " << true << true << qint64(-7);
        QTest::newRow("plus") << "+7" << true << true << qint64(7);
        QTest::newRow("half to even") << "2.5" << true << true << qint64(2);
        QTest::newRow("fraction only") << ".5" << true << true << qint64(0);
        QTest::newRow("exponent") << "1e3" << true << true << qint64(1000);
        QTest::newRow("32-bit max") << "2147483647" << true << true << qint64(2147483647);
        QTest::newRow("beyond 32 bits") << "2147483648" << true << false << qint64(0);
        QTest::newRow("far beyond") << "99999999999999999999" << true << false << qint64(0);
        QTest::newRow("empty") << "" << false << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << false << qint64(0);
        QTest::newRow("dot alone") << "." << false << false << qint64(0);
        QTest::newRow("word") << "abc" << false << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << false << qint64(0);
        QTest::newRow("hex") << "0x10" << false << false << qint64(0);
        QTest::newRow("locale comma") << "1,5" << false << false << qint64(0);
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661") << false << false << qint64(0);
    }

    void numericTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(bool, fits32);
        QFETCH(qint64, value);
        QCOMPARE(isNumeric(text), numeric);
        // ok starts true, so the comparison proves toInt32 sets it false when the value doesn't
        // fit.
        bool ok = true;
        QCOMPARE(qint64(toInt32(text, &ok)), value);
        QCOMPARE(ok, fits32);
    }
};

ZALTOR_TEST_MAIN(TestSharedTypes)
#include "tst_sharedtypes.moc"
