/*
 * Data-driven Qt tests fix how ConnectionString splits text into ordered name/value pairs and
 * writes them back. Parsing is checked through both the static parse and the constructor, which
 * must agree on every row. The rows cover blank trimming, single and double quoting with doubled
 * quotes, skipped empty items, names without values and an unterminated quote. roundTrip builds
 * items with setValue, serialises them with toString and parses the result again, so whatever
 * quoting toString chooses must survive parse. The other slots fix the case-insensitive rules for
 * lookup, replacement and removal, and which names isPasswordItem treats as passwords.
 */
#include "connectionstring.h"

#include <QTest>

using Items = QList<QPair<QString, QString>>;

class tst_ConnectionString : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void roundTrip_data();
    void roundTrip();
    void valueLookupIgnoresCase();
    void setValueReplacesFirstOrAppends();
    void remove();
    void passwordItems_data();
    void passwordItems();
};

void tst_ConnectionString::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Items>("items");

    QTest::newRow("plain") << QStringLiteral("Provider=QSQLITE;Data Source=/tmp/a.db")
                           << Items{{"Provider", "QSQLITE"}, {"Data Source", "/tmp/a.db"}};
    // Blanks at the ends of names and values are trimmed, but the blank inside User ID survives,
    // so trimming applies only at the edges.
    QTest::newRow("blanks around names and values")
        << QStringLiteral("  Provider = QSQLITE ;  User ID=  sam  ")
        << Items{{"Provider", "QSQLITE"}, {"User ID", "sam"}};
    // Inside double quotes, ';' and '=' lose their meaning as separators, so a;b=c becomes one
    // whole value.
    QTest::newRow("double-quoted value with separators")
        << QStringLiteral("Password=\"a;b=c\";User ID=x")
        << Items{{"Password", "a;b=c"}, {"User ID", "x"}};
    QTest::newRow("single-quoted value holding double quote")
        << QStringLiteral("Password='say \"hi\"';X=1")
        << Items{{"Password", "say \"hi\""}, {"X", "1"}};
    QTest::newRow("quoted blanks kept") << QStringLiteral("Pwd=\"  x  \"")
                                        << Items{{"Pwd", "  x  "}};
    // Inside double quotes, a doubled double quote gives one literal quote, while an apostrophe
    // needs no escaping: "a""b'c" yields a"b'c.
    QTest::newRow("doubled quote inside quotes") << QStringLiteral("Pwd=\"a\"\"b'c\"")
                                                 << Items{{"Pwd", "a\"b'c"}};
    QTest::newRow("empty items skipped") << QStringLiteral(";;A=1;;B=2;")
                                         << Items{{"A", "1"}, {"B", "2"}};
    QTest::newRow("empty value") << QStringLiteral("A=;B=2") << Items{{"A", ""}, {"B", "2"}};
    // A name with no '=' is kept with an empty value rather than dropped, giving the pair
    // (Trusted, empty).
    QTest::newRow("item without value") << QStringLiteral("Trusted;B=2")
                                        << Items{{"Trusted", ""}, {"B", "2"}};
    // An opening quote with no closing one takes the rest of the text, including the ';', instead
    // of making the parse fail.
    QTest::newRow("unterminated quote takes the rest")
        << QStringLiteral("A=1;Pwd=\"x;y") << Items{{"A", "1"}, {"Pwd", "x;y"}};
    QTest::newRow("jet style path")
        << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Program Files\\Quorvia\\Data\\TrainingDatabase.mdb;Persist Security Info=False")
        << Items{{"Provider", "Microsoft.Jet.OLEDB.4.0"},
                 {"Data Source", "C:\\Program Files\\Quorvia\\Data\\TrainingDatabase.mdb"},
                 {"Persist Security Info", "False"}};
    // A null string gives no items at all, not one empty item.
    QTest::newRow("empty text") << QString() << Items{};
}

void tst_ConnectionString::parse()
{
    QFETCH(QString, text);
    QFETCH(Items, items);
    // The static parse and the constructor are checked against the same expected list, so both
    // entry points must agree.
    QCOMPARE(ConnectionString::parse(text).items(), items);
    QCOMPARE(ConnectionString(text).items(), items);
}

// Each value holds something toString must quote or escape to survive reparsing: separators,
// blanks at the edges that parse would otherwise trim, a leading quote character, or both quote
// kinds at once.
void tst_ConnectionString::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("simple") << QStringLiteral("secret");
    QTest::newRow("semicolon") << QStringLiteral("a;b");
    QTest::newRow("equals") << QStringLiteral("a=b==");
    QTest::newRow("leading blank") << QStringLiteral(" x");
    QTest::newRow("trailing blank") << QStringLiteral("x ");
    QTest::newRow("double quote and semicolon") << QStringLiteral("a\";b");
    QTest::newRow("both quotes and semicolon") << QStringLiteral("a\"b';c");
    QTest::newRow("starts with quote") << QStringLiteral("\"x");
    QTest::newRow("starts with apostrophe") << QStringLiteral("'x");
    QTest::newRow("unicode") << QStringLiteral("p\u00e4ss;w\u00f6rd");
    QTest::newRow("empty") << QString();
}

void tst_ConnectionString::roundTrip()
{
    QFETCH(QString, value);
    ConnectionString cs;
    cs.setValue(QStringLiteral("Provider"), QStringLiteral("QSQLITE"));
    cs.setValue(QStringLiteral("Password"), value);
    cs.setValue(QStringLiteral("User ID"), QStringLiteral("admin"));
    // Password sits between two other items, so a badly quoted value would also corrupt its
    // neighbours and show up in the items comparison.
    const ConnectionString back = ConnectionString::parse(cs.toString());
    QCOMPARE(back.items(), cs.items());
    // Looking up the lower-case name also checks case-insensitive lookup on the reparsed result.
    QCOMPARE(back.value(QStringLiteral("password")), value);
}

void tst_ConnectionString::valueLookupIgnoresCase()
{
    const ConnectionString cs(QStringLiteral("Data Source=x.db;PROVIDER=QSQLITE"));
    QVERIFY(cs.contains(QStringLiteral("provider")));
    QCOMPARE(cs.value(QStringLiteral("data source")), QStringLiteral("x.db"));
    QVERIFY(!cs.contains(QStringLiteral("Password")));
    // The second argument of value is the default it returns when no item matches.
    QCOMPARE(cs.value(QStringLiteral("Password"), QStringLiteral("none")), QStringLiteral("none"));
}

void tst_ConnectionString::setValueReplacesFirstOrAppends()
{
    ConnectionString cs(QStringLiteral("A=1;b=2"));
    // B matches the existing lower-case b, which keeps its own spelling and position while only
    // its value changes; C matches nothing and is appended at the end.
    cs.setValue(QStringLiteral("B"), QStringLiteral("3"));
    cs.setValue(QStringLiteral("C"), QStringLiteral("4"));
    QCOMPARE(cs.items(), (Items{{"A", "1"}, {"b", "3"}, {"C", "4"}}));
    // Plain values are written bare and joined by ';' with no trailing separator.
    QCOMPARE(cs.toString(), QStringLiteral("A=1;b=3;C=4"));
}

void tst_ConnectionString::remove()
{
    ConnectionString cs(QStringLiteral("A=1;Pwd=x;B=2;PWD=y"));
    // remove drops every case-insensitive match, not just the first, so both Pwd and PWD go.
    cs.remove(QStringLiteral("pwd"));
    QCOMPARE(cs.items(), (Items{{"A", "1"}, {"B", "2"}}));
}

void tst_ConnectionString::passwordItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isPassword");
    QTest::newRow("Password") << QStringLiteral("Password") << true;
    QTest::newRow("pwd lower") << QStringLiteral("pwd") << true;
    QTest::newRow("Jet database password") << QStringLiteral("Jet OLEDB:Database Password") << true;
    QTest::newRow("User ID") << QStringLiteral("User ID") << false;
    QTest::newRow("Persist Security Info") << QStringLiteral("Persist Security Info") << false;
    // PasswordHint only begins with Password and is not a password item, so the match is on whole
    // names, not prefixes.
    QTest::newRow("PasswordHint") << QStringLiteral("PasswordHint") << false;
}

void tst_ConnectionString::passwordItems()
{
    QFETCH(QString, name);
    QFETCH(bool, isPassword);
    QCOMPARE(ConnectionString::isPasswordItem(name), isPassword);
}

// QTEST_GUILESS_MAIN runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(tst_ConnectionString)
#include "tst_connectionstring.moc"
