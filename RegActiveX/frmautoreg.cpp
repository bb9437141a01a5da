/*
 * A modal dialog that copies registrations from one event to another over an open connection. The
 * caller fills searchSource, the two captions, the two event ids and conn, then calls Form_Load to
 * put the captions into the labels and buttons before running the dialog. Each panel's button
 * calls runDirection, which shows the progress bar around CarryOverRegistrations. That run reads
 * the source event's and target event's rows into memory, then adds a copy of each source row
 * whose participant is not yet in the target. A failure in any step ends the run with one message
 * and leaves the dialog open.
 */
#include "frmautoreg.h"

#include "adoconnection.h"
#include "adorecordset.h"
#include "messageservice.h"
#include "mousepointer.h"
#include "qvrs.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

#include <limits>
#include <optional>

namespace {

const QString AppTitle = QStringLiteral("Quorvia");

// A failing step of a carry-over, with the description the user sees.
struct RunFailure
{
    // This is empty when a step has no description of its own; the message then shows only the
    // general sentence.
    QString description;
};

// A 16-bit counter of the run; past 32767 the run fails as an overflow.
qint16 add16(qint16 value, int delta)
{
    // The sum is taken in int, so 32767 plus 1 is seen as 32768 and refused instead of wrapping to
    // -32768.
    const int result = int(value) + delta;
    if (result > std::numeric_limits<qint16>::max())
        throw RunFailure{QStringLiteral("Overflow")};
    return qint16(result);
}

// Text of a field value inside a message.
QString valueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // A double holding a whole number is written through its integer value, so 12.0 appears as
    // "12".
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (d == double(qlonglong(d)))
            return QString::number(qlonglong(d));
    }
    return value.toString();
}

// Two participant values are the same participant; an empty value is nobody.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null or invalid values never match, so a row without a participant is never treated as
    // already registered.
    if (a.isNull() || !a.isValid() || b.isNull() || !b.isValid())
        return false;
    // Falling back to text lets an int 12 match a double 12.0, since both give "12".
    return a == b || valueText(a) == valueText(b);
}

// The panels' icons: one book, or a row of books, drawn at 32 x 32.
QPixmap bookIcon(int books)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(0x2e, 0x5c, 0x9a), QColor(0x9a, 0x2e, 0x2e), QColor(0x2e, 0x8a, 0x4a)};
    // One book is an 18-pixel spine at x 7. A row of three uses 9-pixel spines at x 3, 12 and 21,
    // with every second one starting 2 pixels lower and 2 pixels shorter.
    const int width = books == 1 ? 18 : 9;
    for (int i = 0; i < books; ++i) {
        const QRect spine(books == 1 ? 7 : 3 + i * 9, books == 1 ? 3 : 5 + (i % 2) * 2, width,
                          books == 1 ? 26 : 24 - (i % 2) * 2);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(colours[i % 3]);
        painter.drawRect(spine);
        painter.setPen(QPen(QColor(0xf0, 0xe0, 0x90), 1));
        // Two bands cross each spine, 5 pixels in from its top and its bottom.
        painter.drawLine(spine.left() + 2, spine.top() + 5, spine.right() - 2, spine.top() + 5);
        painter.drawLine(spine.left() + 2, spine.bottom() - 5, spine.right() - 2, spine.bottom() - 5);
    }
    return pixmap;
}

} // namespace

FrmAutoReg::FrmAutoReg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoReg"));
    setWindowTitle(QStringLiteral("Automatic Registration"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(9.75);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(7.5);

    // Panels and controls are placed in twips and converted to pixels by twipsX and twipsY at the
    // screen's logical DPI.
    const auto panel = [&](const char *name, double left, int books) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setGeometry(twipsX(left), twipsY(120), twipsX(2775), twipsY(2532));
        auto *icon = new QLabel(frame);
        icon->setPixmap(bookIcon(books));
        icon->setGeometry(twipsX(120), twipsY(60), 32, 32);
        return frame;
    };
    const auto label = [&](QFrame *owner, const char *name, double left, const QString &text) {
        auto *l = new QLabel(text, owner);
        l->setObjectName(QLatin1String(name));
        l->setFont(labelFont);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(twipsX(left), twipsY(480), twipsX(2412), twipsY(1332));
        return l;
    };
    const auto button = [&](QWidget *owner, const char *name, const QString &text, QRect geometry) {
        auto *b = new QPushButton(text, owner);
        b->setObjectName(QLatin1String(name));
        b->setFont(buttonFont);
        // With autoDefault off, no button becomes the dialog's default when it takes focus.
        b->setAutoDefault(false);
        b->setGeometry(geometry);
        return b;
    };

    // The texts set here are replaced by Form_Load with the host's captions.
    picSub = panel("picSub", 120, 1);
    Label3 = label(picSub, "Label3", 120,
                   QStringLiteral("Automatically carry over registrations from Sub Event to Super Event."));
    cmdSub = button(picSub, "cmdSub", QStringLiteral("Sub Event >> Super Event"),
                    QRect(twipsX(120), twipsY(1920), twipsX(2532), twipsY(300)));
    picSuper = panel("picSuper", 3240, 3);
    Label2 = label(picSuper, "Label2", 240,
                   QStringLiteral("Automatically carry over registrations from Super Event to Sub Event."));
    cmdSuper = button(picSuper, "cmdSuper", QStringLiteral("Super Event >> Sub Event"),
                      QRect(twipsX(120), twipsY(1920), twipsX(2532), twipsY(300)));
    progAuto = new QProgressBar(this);
    progAuto->setObjectName(QStringLiteral("progAuto"));
    progAuto->setTextVisible(false);
    progAuto->setGeometry(twipsX(240), twipsY(2880), twipsX(2520), twipsY(408));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Close"),
                       QRect(twipsX(3960), twipsY(2950), twipsX(900), twipsY(300)));

    // Tab runs from the bar to Close and then to the two carry-over buttons.
    setTabOrder(progAuto, cmdCancel);
    setTabOrder(cmdCancel, cmdSub);
    setTabOrder(cmdSub, cmdSuper);
    setFixedSize(twipsX(6180), twipsY(3435));

    connect(cmdSub, &QPushButton::clicked, this, [this] { cmdSub_Click(); });
    connect(cmdSuper, &QPushButton::clicked, this, [this] { cmdSuper_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

FrmAutoReg::~FrmAutoReg() = default;

int FrmAutoReg::twipsX(double twips) const
{
    // There are 1440 twips to an inch: at 96 dpi, 2775 twips give 2775 * 96 / 1440 = 185 pixels.
    return qRound(twips * logicalDpiX() / 1440.0);
}

int FrmAutoReg::twipsY(double twips) const
{
    return qRound(twips * logicalDpiY() / 1440.0);
}

void FrmAutoReg::Form_Load()
{
    Label3->setText(QStringLiteral("Automatically carry over registrations from ") + subEventCaption
                    + QStringLiteral(" to ") + superEventCaption + QLatin1Char('.'));
    cmdSub->setText(subEventCaption + QStringLiteral(" >> ") + superEventCaption);
    Label2->setText(QStringLiteral("Automatically carry over registrations from ") + superEventCaption
                    + QStringLiteral(" to ") + subEventCaption + QLatin1Char('.'));
    cmdSuper->setText(superEventCaption + QStringLiteral(" >> ") + subEventCaption);
    // The range 0 to 10 holds until a run knows its row count; the bar stays hidden until a button
    // is pressed.
    progAuto->setMinimum(0);
    progAuto->setMaximum(10);
    progAuto->setVisible(false);
    progAuto->setValue(progAuto->minimum());
}

void FrmAutoReg::showEvent(QShowEvent *event)
{
    // The pointer is reset when the dialog appears and when it closes, so an hour-glass set by the
    // host or by a run does not stay over the dialog.
    MousePointer::set(MousePointer::Default);
    QDialog::showEvent(event);
}

void FrmAutoReg::done(int result)
{
    MousePointer::set(MousePointer::Default);
    QDialog::done(result);
}

void FrmAutoReg::cmdSub_Click()
{
    runDirection(1);
}

void FrmAutoReg::cmdSuper_Click()
{
    runDirection(2);
}

void FrmAutoReg::cmdCancel_Click()
{
    reject();
}

void FrmAutoReg::runDirection(qint16 direction)
{
    progAuto->setVisible(true);
    progAuto->setValue(progAuto->minimum());
    // processEvents lets the bar paint before the run, which blocks the event loop until it
    // returns.
    QCoreApplication::processEvents();
    CarryOverRegistrations(direction);
    progAuto->setVisible(false);
    progAuto->setValue(progAuto->minimum());
    QCoreApplication::processEvents();
}

// Runs one carry-over. Direction 2 copies from the super event to the sub event; any other value
// copies from the sub event to the super event. Rows are matched on EventID, and participants are
// compared in column 1. All pointer changes and messages for the run happen here, and every
// failure lands in the single catch at the end.
void FrmAutoReg::CarryOverRegistrations(qint16 direction)
{
    const auto info = [](const QString &text) {
        MessageService::show(AppTitle, text, MessageService::Information);
    };
    const auto step = [this](int delta) {
        // The bar's value can never pass its maximum.
        progAuto->setValue(qMin(progAuto->maximum(), progAuto->value() + delta));
    };

    MousePointer::set(MousePointer::Hourglass);
    std::optional<QVrs> factory;
    std::shared_ptr<AdoRecordset> rs;
    try {
        factory.emplace();
        factory->rs_Source(searchSource);
        factory->rs_CommandType(AdoRecordset::CmdText);
        factory->rs_Cursor_Type(AdoRecordset::OpenStatic);
        rs = factory->NewQV_rs(conn);
        // A missing recordset fails with no description of its own.
        if (!rs)
            throw RunFailure{};
        const auto check = [&rs](bool ok) {
            if (!ok)
                throw RunFailure{rs->lastError().description};
        };

        // An empty table ends the run with its own message, before any search.
        if (rs->recordCount() == 0) {
            MousePointer::set(MousePointer::Default);
            MessageService::show(AppTitle, QStringLiteral("There were no registrations found in the database."),
                                 MessageService::Exclamation);
            factory.reset();
            return;
        }

        const bool fromSuper = direction == 2;
        const qint16 sourceId = fromSuper ? supereventID : subeventID;
        const QString sourceNoun = fromSuper ? superEventCaption : subEventCaption;
        const qint16 targetId = fromSuper ? subeventID : supereventID;
        const QString targetNoun = fromSuper ? subEventCaption : superEventCaption;
        const QString sourceCriteria = QStringLiteral("EventID = ") + QString::number(sourceId);
        const QString targetCriteria = QStringLiteral("EventID = ") + QString::number(targetId);
        const QString noneFound = QStringLiteral("There were no registrations found for ") + sourceNoun
            + QLatin1Char(' ') + QString::number(sourceId);

        step(1);
        // Searches forward from the first row; a position of end-of-file means the source event
        // has no rows.
        rs->find(sourceCriteria, 0, AdoRecordset::SearchForward, 1);
        if (rs->lastError().isSet())
            throw RunFailure{rs->lastError().description};
        if (rs->absolutePosition() == AdoRecordset::PosEOF) {
            MousePointer::set(MousePointer::Default);
            info(noneFound);
        } else {
            // With the filter on, recordCount is the number of source rows.
            check(rs->setFilter(sourceCriteria));
            step(1);
            if (rs->recordCount() == 0) {
                MousePointer::set(MousePointer::Default);
                info(noneFound);
            } else {
                const int n = rs->recordCount();
                if (n > std::numeric_limits<qint16>::max())
                    throw RunFailure{QStringLiteral("Overflow")};
                // The bar gets four steps besides one per row. With 3 source rows it runs 0 to 7,
                // reaching 4 before the loop and 7 after the last row.
                progAuto->setMaximum(n + 4);
                // Past a maximum of 20 this step counts twice, and the loop stops stepping once
                // the bar is full. With 20 rows the bar runs 0 to 24 and reaches 5 before the
                // loop.
                step(progAuto->maximum() > 20 ? 2 : 1);
                // getRows returns the rows by column: source.at(c).at(i) is column c of row i, and
                // source.first().size() is the row count.
                const QList<QVariantList> source = rs->getRows(-1);
                if (rs->lastError().isSet())
                    throw RunFailure{rs->lastError().description};
                const int lastColumn = rs->fieldCount() - 1;
                // Copying needs columns 1 and 2, so a table with fewer than three fields fails the
                // run.
                if (lastColumn < 2)
                    throw RunFailure{QStringLiteral("Item cannot be found in the collection")};

                check(rs->setFilter(targetCriteria));
                step(1);
                bool targetHasRows = false;
                QList<QVariantList> target;
                if (rs->recordCount() > 0) {
                    targetHasRows = true;
                    target = rs->getRows(-1);
                    if (rs->lastError().isSet())
                        throw RunFailure{rs->lastError().description};
                }
                // Both row sets are now held in memory, so the filter is cleared before the new
                // rows are added.
                check(rs->setFilter(0));

                // Participants copied in this run count as registered in the
                // target: the same participant twice in the source gives one row.
                QList<QVariant> copied;
                qint16 count = 0;
                const qsizetype rows = source.isEmpty() ? 0 : source.first().size();
                for (qsizetype i = 0; i < rows; ++i) {
                    if (progAuto->maximum() > progAuto->value())
                        step(1);
                    // The participant in column 1 is compared against the target rows and against
                    // those copied earlier in this run.
                    const QVariant participant = source.at(1).at(i);
                    bool found = false;
                    if (targetHasRows) {
                        const qsizetype targetRows = target.first().size();
                        for (qsizetype j = 0; j < targetRows; ++j) {
                            if (!found && sameValue(target.at(1).at(j), participant))
                                found = true;
                        }
                    }
                    for (const QVariant &done : copied) {
                        if (!found && sameValue(done, participant))
                            found = true;
                    }
                    if (!found) {
                        check(rs->addNew());
                        // Column 0 is not copied. Columns from 1 upward take the source row's
                        // values, and column 2 is then overwritten with the target id.
                        for (int column = 1; column <= lastColumn; ++column)
                            check(rs->setValue(column, source.at(column).at(i)));
                        check(rs->setValue(2, QVariant(targetId)));
                        // On a failed update the description is read before cancelBatch drops the
                        // pending row.
                        if (!rs->updateBatch(AdoRecordset::AffectAll)) {
                            const QString description = rs->lastError().description;
                            rs->cancelBatch();
                            throw RunFailure{description};
                        }
                        count = add16(count, 1);
                        copied.append(participant);
                    } else {
                        // Each skipped participant gets its own message, shown with the normal
                        // pointer; the hour-glass is restored afterwards.
                        MousePointer::set(MousePointer::Default);
                        info(subEventCaption + QLatin1Char(' ') + valueText(participant)
                             + QStringLiteral(" is already registered in ") + targetNoun + QLatin1Char(' ')
                             + QString::number(targetId));
                        MousePointer::set(MousePointer::Hourglass);
                    }
                }
                MousePointer::set(MousePointer::Default);
                // The count covers only the rows added in this run, not the participants skipped.
                info(QString::number(count) + QStringLiteral(" automatic registrations were successfully entered into ")
                     + targetNoun + QLatin1Char(' ') + QString::number(targetId));
            }
        }
        MousePointer::set(MousePointer::Hourglass);
        factory.reset();
        MousePointer::set(MousePointer::Default);
    } catch (const RunFailure &failure) {
        // A failure in any step ends the whole run here with one message, and the number of rows
        // added so far is not reported.
        QString text = QStringLiteral("An error occurred with the automatic registration procedure.");
        if (!failure.description.isEmpty())
            text += QLatin1Char('\r') + failure.description;
        MousePointer::set(MousePointer::Default);
        MessageService::show(AppTitle, text, MessageService::Exclamation);
        factory.reset();
    }
}
