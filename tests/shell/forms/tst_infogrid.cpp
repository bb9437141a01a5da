// The grid of a designed data form as the field definitions of the
// settings shape it: columns, captions, editors, hidden fields, time
// fields, and default values filled into new rows while the grid is shown.
#include "datagridmodel.h"
#include "messageservice.h"
#include "qvsettings.h"
#include "recordviewfixture.h"
#include "tadoquery.h"
#include "tdatasource.h"
#include "tqvinfogridform.h"
#include "tqvmainform.h"
#include "twwdbcombobox.h"
#include "twwdbgrid.h"
#include "twwdbspinedit.h"

#include <QTest>
#include <memory>

// Each test gets a fresh settings object, host widget, data source and info-grid form from init().
// The session, with its main form and message recorder, lives for the whole run.
class TestInfoGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void gridSettings();
    void fieldsWithoutDefinitions();
    void defaultsHandlerOnlyWhenNone_data();
    void defaultsHandlerOnlyWhenNone();
    void definitionsShapeTheGrid_data();
    void definitionsShapeTheGrid();
    void defaultValuesOnInsertOnly_data();
    void defaultValuesOnInsertOnly();
    void timeFieldShownAsTime();

private:
    // Opens the SQL through the session on the shared data source, with the host as owner, so
    // cleanup() frees the query along with the form.
    TADOQuery *query(const QString &sql);
    // Reads the column headers from the grid's model, left to right, so tests compare the captions
    // the user sees rather than the field list.
    QStringList titles() const;

    RecordViewSession m_session;
    TqvMainForm *m_main = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Owns the data source, the form and every query a test opens, so resetting it frees them all
    // at once.
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<TqvDesignerSettings> m_settings;
    TDataSource *m_source = nullptr;
    // Held as a QPointer so a test can tell when the form has been deleted, whether by a deferred
    // delete after close or together with its host.
    QPointer<TqvInfoGridForm> m_form;
};

void TestInfoGrid::initTestCase()
{
    QString error;
    // A failed start aborts the whole run and reports the session's own error text.
    QVERIFY2(m_session.start(&error), qPrintable(error));
    m_main = m_session.mainForm();
    m_messages = &m_session.messages();
}

void TestInfoGrid::cleanupTestCase()
{
    m_session.stop();
}

// The settings are made current before the form is built, so the form reads this test's field
// definitions. The recorder is emptied so each test's expected messages start from nothing.
void TestInfoGrid::init()
{
    m_settings = std::make_unique<TqvDesignerSettings>();
    TqvDesignerSettings::setCurrent(m_settings.get());
    m_host = std::make_unique<QWidget>();
    m_source = new TDataSource(m_host.get());
    m_form = new TqvInfoGridForm(m_host.get());
    m_messages->clear();
}

void TestInfoGrid::cleanup()
{
    // The host goes first, deleting the form, the source and the queries while the settings object
    // that was current for them still exists.
    m_host.reset();
    m_settings.reset();
}

TADOQuery *TestInfoGrid::query(const QString &sql)
{
    return m_session.query(m_host.get(), m_source, sql);
}

QStringList TestInfoGrid::titles() const
{
    QStringList out;
    DataGridModel *model = m_form->qvDBGrid()->gridModel();
    for (int c = 0; c < model->columnCount(); ++c)
        out.append(model->headerData(c, Qt::Horizontal).toString());
    return out;
}

// Checks the fixed properties the form gives its grid, with no data source attached.
void TestInfoGrid::gridSettings()
{
    TwwDBGrid *grid = m_form->qvDBGrid();
    QCOMPARE(grid->objectName(), QStringLiteral("qvDBGrid"));
    QCOMPARE(grid->parentWidget(), m_form.data());
    QCOMPARE(grid->fixedCols(), 0);
    QCOMPARE(grid->scrollBars(), TwwDBGrid::ssHorizontal);
    QCOMPARE(grid->titleAlignment(), TwwDBGrid::taLeftJustify);
    QCOMPARE(grid->titleLines(), 1);
    QVERIFY(!grid->titleButtons());
    QCOMPARE(grid->titleColor(), m_form->palette().color(QPalette::Button));
    // The grid fills the form; the twenty editors of each kind stay hidden.
    m_form->resize(400, 300);
    m_form->show();
    QCOMPARE(grid->geometry(), m_form->rect());
    for (int n = 1; n <= 20; ++n) {
        QVERIFY(m_form->wwDBComboBox(n) && !m_form->wwDBComboBox(n)->isVisible());
        QCOMPARE(m_form->wwDBComboBox(n)->objectName(), QStringLiteral("wwDBComboBox%1").arg(n));
        QVERIFY(m_form->wwDBSpinEdit(n) && !m_form->wwDBSpinEdit(n)->isVisible());
        QCOMPARE(m_form->wwDBSpinEdit(n)->objectName(), QStringLiteral("wwDBSpinEdit%1").arg(n));
    }
    // Only twenty numbered editors of each kind exist, so asking for the twenty-first gives null.
    QVERIFY(!m_form->wwDBComboBox(21));
}

// With no definitions, each grid line is built from the field alone: its name, display width,
// display label and F. Paid gets the check-box control type, and the Note title shows the field's
// own label "Remarks".
void TestInfoGrid::fieldsWithoutDefinitions()
{
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code, Paid, Note FROM Booking"));
    q->findField(QStringLiteral("Code"))->setDisplayWidth(2);
    q->findField(QStringLiteral("Note"))->setDisplayLabel(QStringLiteral("Remarks"));
    m_form->CustomiseInfoPwrGrid(m_source);
    // A narrow field keeps its width in the grid.
    QCOMPARE(m_form->qvDBGrid()->selected(), (QStringList{"BookingID\t10\tBookingID\tF", "Code\t2\tCode\tF",
                                                          "Paid\t5\tPaid\tF", "Note\t20\tRemarks\tF"}));
    QCOMPARE(m_form->qvDBGrid()->controlType(), QStringList{"Paid;CheckBox;True;False"});
    QCOMPARE(titles(), (QStringList{"BookingID", "Code", "Paid", "Remarks"}));
    // Customising the grid leaves the field's own width unchanged.
    QCOMPARE(q->findField(QStringLiteral("Code"))->displayWidth(), 2);
}

void TestInfoGrid::defaultsHandlerOnlyWhenNone_data()
{
    QTest::addColumn<bool>("ownHandler");
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("none, closed") << false << true;
    QTest::newRow("none, freed with its host") << false << false;
    QTest::newRow("own handler") << true << true;
}

// The form installs its default-value handler on AfterInsert only when the data set has no handler
// of its own, which InsertCountingScript supplies. The test then checks that nothing of the form's
// handler is left after the form is gone.
void TestInfoGrid::defaultsHandlerOnlyWhenNone()
{
    QFETCH(bool, ownHandler);
    QFETCH(bool, closeFirst);
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code FROM Booking"));
    std::unique_ptr<InsertCountingScript> script;
    if (ownHandler) {
        script = std::make_unique<InsertCountingScript>(q);
        QVERIFY(script->loaded());
    }
    m_form->CustomiseInfoPwrGrid(m_source);
    QCOMPARE(m_form->defaultsInstalled(), !ownHandler);
    // In every row an AfterInsert handler exists while the form lives: either the script's handler
    // or the form's.
    QVERIFY(q->handlesEvent(AdoDataSet::AfterInsert));
    if (closeFirst) {
        QVERIFY(m_form->close());
        // Runs the deleteLater queued by the close, so the QPointer can be checked at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Freed once closed.
        QVERIFY(m_form.isNull());
    } else {
        // The form goes without a close: nothing of it stays on the data set.
        q->setParent(nullptr);
        m_host.reset();
        QVERIFY(m_form.isNull());
    }
    // Once the form is gone, AfterInsert is still handled only when the script's own handler was
    // there.
    QCOMPARE(q->handlesEvent(AdoDataSet::AfterInsert), ownHandler);
    QVERIFY(!q->hasEvent(AdoDataSet::AfterInsert));
    // The insert runs whatever handler remains. The script counts one call, and with no script the
    // count is taken as 0.
    QVERIFY(q->insert());
    QCOMPARE(script ? script->Count : 0, ownHandler ? 1 : 0);
    QVERIFY(q->cancel());
    if (!closeFirst)
        delete q;
}

// Code's width is set to 2 in the test itself, and the line keeps that 2. A locked definition
// turns the last part of the line from F to T. In the editors row the control types follow the
// query's field order (Code, Seats, Paid), not the order of the definitions. A hidden Paid also
// drops its check-box control type.
void TestInfoGrid::definitionsShapeTheGrid_data()
{
    QTest::addColumn<DefSpecs>("defs");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("controlTypes");
    QTest::addColumn<QStringList>("expectedTitles");

    const QString id = QStringLiteral("BookingID\t10\tBookingID\tF");
    const QString code = QStringLiteral("Code\t2\tCode\tF");
    const QString seats = QStringLiteral("Seats\t10\tSeats\tF");
    const QString paid = QStringLiteral("Paid\t5\tPaid\tF");
    const QString note = QStringLiteral("Note\t20\tNote\tF");
    const QString paidCheck = QStringLiteral("Paid;CheckBox;True;False");
    const QStringList allTitles{"BookingID", "Code", "Seats", "Paid", "Note"};

    QTest::newRow("caption becomes the label; narrow width kept")
        << DefSpecs{def("Code").caption("Course code").locked()}
        << QStringList{id, "Code\t2\tCourse code\tT", seats, paid, note} << QStringList{paidCheck}
        << QStringList{"BookingID", "Course code", "Seats", "Paid", "Note"};
    QTest::newRow("hidden field") << DefSpecs{def("Note").hidden(), def("Paid").caption("Paid up").hidden()}
                                  << QStringList{id, code, seats} << QStringList{}
                                  << QStringList{"BookingID", "Code", "Seats"};
    QTest::newRow("editors of the form")
        << DefSpecs{def("Seats").range(1, 40), def("Code").choices({"AB", "CD"}), def("Paid")}
        << QStringList{id, code, seats, paid, note}
        << QStringList{"Code;CustomEdit;wwDBComboBox1", "Seats;CustomEdit;wwDBSpinEdit1", paidCheck} << allTitles;
    // Definition names are matched by exact case here, so "code", "NOTE" and "seats" leave the
    // grid as it is without definitions.
    QTest::newRow("name differing in case shapes nothing")
        << DefSpecs{def("code").caption("Course code"), def("NOTE").hidden(), def("seats").range(1, 40)}
        << QStringList{id, code, seats, paid, note} << QStringList{paidCheck} << allTitles;
}

void TestInfoGrid::definitionsShapeTheGrid()
{
    QFETCH(DefSpecs, defs);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, controlTypes);
    QFETCH(QStringList, expectedTitles);
    // The definitions go into the current settings before the query opens and before the form
    // customises the grid.
    defineFields(*m_settings, defs);
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code, Seats, Paid, Note FROM Booking"));
    q->findField(QStringLiteral("Code"))->setDisplayWidth(2);
    m_form->CustomiseInfoPwrGrid(m_source);
    QCOMPARE(m_form->qvDBGrid()->selected(), lines);
    QCOMPARE(m_form->qvDBGrid()->controlType(), controlTypes);
    QCOMPARE(titles(), expectedTitles);
    // A hidden field is invisible itself; a caption is the field's own label.
    QStringList visible;
    for (const DataField *f : q->fields())
        if (f->isVisible())
            visible.append(f->displayLabel());
    QCOMPARE(visible, expectedTitles);
    for (const QString &line : controlTypes) {
        // Takes everything from the third part on. For example, "Code;CustomEdit;wwDBComboBox1"
        // gives "wwDBComboBox1". Only CustomEdit lines are checked, so a check-box line's
        // "True;False" is never looked up.
        const QString editor = line.section(QLatin1Char(';'), 2);
        if (line.contains(QLatin1String("CustomEdit")))
            QVERIFY2(m_form->qvDBGrid()->findEditor(editor), qPrintable(editor));
    }
    // Only the editors row has these lines: the spin editor takes the 1 to 40 range and the combo
    // box takes the choices.
    if (controlTypes.contains(QStringLiteral("Seats;CustomEdit;wwDBSpinEdit1"))) {
        QCOMPARE(m_form->wwDBSpinEdit(1)->minValue(), 1.0);
        QCOMPARE(m_form->wwDBSpinEdit(1)->maxValue(), 40.0);
        QCOMPARE(m_form->wwDBComboBox(1)->items(), (QStringList{"AB", "CD"}));
    }
}

// The values are Code, Seats, Paid and Note in that order. On edit the stored first row shows
// unchanged. A default that Seats cannot take leaves Seats empty, records exactly one message, and
// still fills the other defaults.
void TestInfoGrid::defaultValuesOnInsertOnly_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("seatsDefault");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("insert") << true << "7" << QStringList{"ZZ", "7", "True", ""} << QStringList{};
    QTest::newRow("edit") << false << "7" << QStringList{"AB", "12", "True", "Front row"} << QStringList{};
    QTest::newRow("a value the field cannot take")
        << true << "many" << QStringList{"ZZ", "", "True", ""}
        << QStringList{"'many' is not a valid value for the field 'Seats'."};
}

void TestInfoGrid::defaultValuesOnInsertOnly()
{
    QFETCH(bool, insert);
    QFETCH(QString, seatsDefault);
    QFETCH(QStringList, values);
    QFETCH(QStringList, messages);
    // The default for "code" still reaches the Code field on insert, so this lookup ignores case,
    // unlike the shaping of columns.
    defineFields(*m_settings, {def("code").byDefault("ZZ"), def("Seats").byDefault(seatsDefault), def("Paid").byDefault("True"),
                               def("Note")});
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Code, Seats, Paid, Note FROM Booking"));
    m_form->CustomiseInfoPwrGrid(m_source);
    QVERIFY(insert ? q->insert() : q->edit());
    QStringList shown;
    for (const char *field : {"Code", "Seats", "Paid", "Note"})
        shown.append(q->findField(field)->text());
    QCOMPARE(shown, values);
    QCOMPARE(m_messages->texts(), messages);
    // Even a rejected default leaves the data set in the state the test asked for.
    QCOMPARE(q->state(), insert ? AdoDataSet::Insert : AdoDataSet::Edit);
    // Cancelled so no row is written to the table.
    QVERIFY(q->cancel());
}

void TestInfoGrid::timeFieldShownAsTime()
{
    // A time() definition for Starts makes the form give that field the Time type while the query
    // stays open.
    defineFields(*m_settings, {def("Starts").time()});
    TADOQuery *q = query(QStringLiteral("SELECT BookingID, Starts FROM Booking"));
    m_form->CustomiseInfoPwrGrid(m_source);
    QVERIFY(q->isActive());
    QCOMPARE(q->findField(QStringLiteral("Starts"))->dataType(), DataField::Time);
    DataGridModel *model = m_form->qvDBGrid()->gridModel();
    QCOMPARE(model->rowCount(), 2);
    // Second row, second column: the grid shows 14:15 in the locale's short time format.
    QCOMPARE(model->data(model->index(1, 1)).toString(), QLocale().toString(QTime(14, 15), QLocale::ShortFormat));
}

QTEST_MAIN(TestInfoGrid)
#include "tst_infogrid.moc"
