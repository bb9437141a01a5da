/*
 * Lays out an ActiveReport's sections over the rows of its data control into pages of placed
 * controls, then paints those pages to a painter, a PDF file or a printer. run() creates a Run,
 * which binds fields and summaries per section, walks the rows printing group headers, detail and
 * group footers, starts a new page when a section does not fit, and at the end fills in page-count
 * texts. Each placed item keeps its control, rectangle and text; renderPage, printedItems and
 * pageTexts read these back, shrinking a text's font until it fits its box. Text heights are
 * measured through per-thread caches keyed by font, font-database changes and
 * ReportFonts::generation(). Page geometry is in units of 1/1440 inch, as the PDF and printer page
 * sizes show.
 */
#include "activereport.h"

#include "messageservice.h"
#include "reportchart.h"
#include "reportdatacontrol.h"
#include "reportfield.h"
#include "reportfonts.h"
#include "reportformat.h"
#include "reportlabel.h"
#include "reportline.h"
#include "reportprinter.h"
#include "reportsection.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>
#include <QTextLayout>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Number of the engine error for a printer that cannot be used.
constexpr int PrinterError = 5007;

// Two group values are the same group when both are empty or both are equal.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // An invalid QVariant and a null one both count as empty, so a missing group column and a null
    // value fall into the same group; an empty key never matches a non-empty one.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

// Only labels and fields carry text, so only they are fitted, measured and split into lines.
bool isTextual(const ReportControl *c)
{
    return c->kind() == ReportControl::LabelKind || c->kind() == ReportControl::FieldKind;
}

// The same flags are used for measuring and for drawing, so what is measured is what is drawn.
int textFlags(const ReportControl *c)
{
    return int(c->alignment()) | (c->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// The room a text takes drawn into a box of the given width.
QSizeF textExtent(const QFont &font, int width, int flags, const QString &text)
{
    // The box is 2^24 high so height never limits the measure, and the width is at least 1.
    // Vertical alignment bits are dropped because they move text inside a box without changing its
    // size.
    const QRectF need = QFontMetricsF(font).boundingRect(QRectF(0, 0, qMax(1, width), 1 << 24),
                                                         flags & ~int(Qt::AlignVertical_Mask), text);
    return need.size();
}

// The lines a word-wrapping text breaks into at a width, each with its top
// and height, as the painter lays them out.
struct TextLine
{
    QString text;
    qreal top;
    qreal height;
};

QList<TextLine> wrappedLines(const QFont &font, int width, const QString &text)
{
    // Each '\n' becomes one LineSeparator, so QTextLayout breaks there while the string keeps its
    // length, and the layout's offsets still index the original text.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    QList<TextLine> lines;
    qreal y = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1, width));
        y += leading;
        // Trimming drops the space or separator at which the line broke.
        lines.append({text.mid(line.textStart(), line.textLength()).trimmed(), y, line.height()});
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

// What a font's texts measure, kept per thread for every font a report
// used: the height of one line, and the advances of the Latin-1 characters
// the font itself has, looked up as texts need them.
class TextMetrics
{
public:
    static std::shared_ptr<TextMetrics> of(const QFont &font, int flags)
    {
        // One TextMetrics per font key and flags per thread, built on the first request and shared
        // by every caller; entries are never removed.
        thread_local QHash<QString, std::shared_ptr<TextMetrics>> known;
        const QString key = fontKey(font) + QString::number(flags);
        std::shared_ptr<TextMetrics> &metrics = known[key];
        if (!metrics)
            metrics.reset(new TextMetrics(font, flags));
        return metrics;
    }

    // The heights of word-wrapped texts in one font, width and alignment.
    static std::shared_ptr<QHash<QString, int>> heights(const QFont &font, int width, int flags)
    {
        thread_local QHash<QString, std::shared_ptr<QHash<QString, int>>> tables;
        // Once there are more than 256 tables they are all dropped; a caller still holding a
        // table's shared_ptr keeps using it.
        if (tables.size() > 256)
            tables.clear();
        // Width and flags are joined with '|', so width 12 with flags 3 cannot collide with width
        // 1 with flags 23.
        const QString key = fontKey(font) + QString::number(width) + QLatin1Char('|') + QString::number(flags);
        std::shared_ptr<QHash<QString, int>> &table = tables[key];
        if (!table)
            table = std::make_shared<QHash<QString, int>>();
        return table;
    }

    // The height of a text that is surely one line in the width, or 0 when
    // it has to be laid out to tell. A text that even in the widest glyph
    // fits is one line of the font's height; one whose glyphs, each a unit
    // wider, add up to no more than nine tenths of the width (room for any
    // kerning) is one line as a layout of it measures.
    int oneLineHeight(const QString &text, int width)
    {
        // A newline always means the text has to be laid out.
        if (text.contains(QLatin1Char('\n')))
            return 0;
        // qint64 keeps the product from overflowing. For example, 10 characters in a font whose
        // widest glyph is 12 fit any width of 120 or more.
        if (text.size() * qint64(m_widest) <= width)
            return m_height;
        const double limit = 0.9 * width;
        double sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            // Control characters, the C1 range, the soft hyphen and anything beyond the 256-entry
            // table are left to a real layout.
            if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff)
                return 0;
            // Advances are filled in lazily: NaN means not yet looked up, and -1 marks a character
            // the primary font lacks. Such a character would be drawn by a substitute font, so the
            // text has to be laid out.
            float &advance = m_advances[u];
            if (std::isnan(advance))
                advance = m_primary.supportsCharacter(ch) ? float(m_metrics.horizontalAdvance(ch)) : -1.0f;
            if (advance < 0)
                return 0;
            // A layout may round each glyph's advance up to a whole unit.
            sum += advance + 1;
            // For example, a width of 100 gives a limit of 90. Five glyphs of advance 17 add up to
            // 5 × 18 = 90 and pass; a sixth glyph goes over the limit.
            if (sum > limit)
                return 0;
        }
        // This path returns the bounding height of one line under the text's flags, not the font's
        // plain height that the widest-glyph path returns.
        return m_lineHeight;
    }

private:
    // A font as the report asks for it, and which fonts were installed and
    // stood in for others then: fonts added later or another substitute
    // make measured texts measure anew.
    static QString fontKey(const QFont &font)
    {
        // installs counts fontDatabaseChanged signals. The connection is made once, on the first
        // key, and only when a QGuiApplication exists. Bumping the counter or
        // ReportFonts::generation() changes every key, so metrics cached earlier are never reached
        // again.
        static std::atomic<int> installs{0};
        static const bool watched = [] {
            if (qGuiApp)
                QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++installs; });
            return true;
        }();
        Q_UNUSED(watched);
        return font.key() + QLatin1Char('|') + QString::number(installs.load()) + QLatin1Char('|')
            + QString::number(ReportFonts::generation()) + QLatin1Char('|');
    }

    TextMetrics(const QFont &font, int flags) : m_metrics(font), m_primary(QRawFont::fromFont(font))
    {
        const QFontMetrics metrics(font);
        m_height = metrics.height();
        m_widest = metrics.maxWidth();
        // Measured on a very large box with the texts' own flags, so the height matches what
        // boundingRect gives for a one-line text.
        m_lineHeight = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 24), flags, QStringLiteral("x")).height();
        // NaN marks every advance as not yet looked up.
        m_advances.fill(std::numeric_limits<float>::quiet_NaN());
    }

    QFontMetricsF m_metrics;
    // The font itself, without the fonts that stand in for characters it
    // lacks (their lines can be taller).
    QRawFont m_primary;
    int m_height = 0;
    int m_widest = 0;
    int m_lineHeight = 0;
    std::array<float, 256> m_advances;
};

} // namespace

namespace {
// The gap a fitted text keeps: less in a narrow box.
int gapOf(const QRect &box)
{
    // A narrow box keeps at most an eighth of its width: a box 40 wide keeps at most 5, whatever
    // FittedTextGap is.
    return qMin(ActiveReport::FittedTextGap, box.width() / 8);
}

// Whether the text fits its box at the design's size, short of the gap.
bool fitsAsDesigned(const ReportControl *control, const QRect &box, const QString &text)
{
    // The 0.5 allowance absorbs fractional measures; the width to fit is always at least 1.
    const int width = qMax(1, box.width() - gapOf(box));
    const QSizeF need = textExtent(control->drawingFont(), width, textFlags(control), text);
    return need.width() <= width + 0.5 && need.height() <= box.height() + 0.5;
}
} // namespace

QRect ActiveReport::fittedTextBox(const ReportControl *control, const QRect &box, const QString &text)
{
    // A text that fits at the design's size keeps its whole box. Otherwise the gap goes on the
    // side the text runs towards: the left for right-aligned text, the right for left-aligned
    // text, and split for centred text, with the odd unit on the right (gap 5 gives 2 on the left
    // and 3 on the right).
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0 || fitsAsDesigned(control, box, text))
        return box;
    const int gap = gapOf(box);
    const Qt::Alignment horizontal = control->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        return box.adjusted(gap, 0, 0, 0);
    if (horizontal & Qt::AlignHCenter)
        return box.adjusted(gap / 2, 0, -(gap - gap / 2), 0);
    return box.adjusted(0, 0, -gap, 0);
}

QFont ActiveReport::fittedFont(const ReportControl *control, const QRect &box, const QString &text)
{
    QFont font = control->drawingFont();
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return font;
    // A text that does not fit its box is drawn smaller until it does: never
    // cut, whatever widths the installed font has. Boxes stand side by side,
    // so a text that would reach the edge of its box would run into the text
    // beside it: it keeps a gap on the side it runs towards.
    const int flags = textFlags(control);
    // This is the same test fittedTextBox uses, so the font is shrunk exactly when the box is
    // narrowed.
    if (fitsAsDesigned(control, box, text))
        return font;
    const int width = qMax(1, box.width() - gapOf(box));
    // At most 16 tries. Each scales the pixel size by the ratio still missing, capped at 99% and
    // at least one pixel smaller, so the size always falls. For example, size 20 with a text 150
    // wide in a width of 100 gives a scale of 0.667 and a new size of 13. The size <= 1 test also
    // stops for a font whose pixelSize() is -1 because its size was set in points.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QSizeF need = textExtent(font, width, flags, text);
        if (need.width() <= width + 0.5 && need.height() <= box.height() + 0.5)
            break;
        const int size = font.pixelSize();
        if (size <= 1)
            break;
        const qreal scale = qMin(width / qMax(1.0, need.width()), box.height() / qMax(1.0, need.height()));
        font.setPixelSize(qMax(1, qMin(size - 1, int(size * qMin(scale, 0.99)))));
    }
    return font;
}

// The five fixed sections, the printer and the table of contents are all children of the report.
ActiveReport::ActiveReport(QObject *parent)
    : QObject(parent)
    , m_reportHeader(new ReportSection(ReportSection::ReportHeader, QStringLiteral("ReportHeader"), this))
    , m_pageHeader(new ReportSection(ReportSection::PageHeader, QStringLiteral("PageHeader"), this))
    , m_detail(new ReportSection(ReportSection::Detail, QStringLiteral("Detail"), this))
    , m_pageFooter(new ReportSection(ReportSection::PageFooter, QStringLiteral("PageFooter"), this))
    , m_reportFooter(new ReportSection(ReportSection::ReportFooter, QStringLiteral("ReportFooter"), this))
    , m_printer(new ReportPrinter(this))
    , m_toc(new ReportToc(this))
{
}

ActiveReport::~ActiveReport() = default;

ActiveReport::Group ActiveReport::addGroup(const QString &headerName, const QString &footerName,
                                           const QString &groupField)
{
    Group group;
    // A group's header and footer point at each other as partners; only the header holds the group
    // field. The first group added is the outermost one.
    group.header = new ReportSection(ReportSection::GroupHeader, headerName, this);
    group.footer = new ReportSection(ReportSection::GroupFooter, footerName, this);
    group.header->setGroupField(groupField);
    group.header->setPartner(group.footer);
    group.footer->setPartner(group.header);
    m_groups.append(group);
    return group;
}

QList<ReportSection *> ActiveReport::sections() const
{
    // This is the print order: report header, page header, group headers from outermost to
    // innermost, detail, group footers from innermost to outermost, page footer, report footer.
    // Lookups by name walk this order, so the first match wins.
    QList<ReportSection *> list{m_reportHeader, m_pageHeader};
    for (const Group &g : m_groups)
        list.append(g.header);
    list.append(m_detail);
    for (auto it = m_groups.crbegin(); it != m_groups.crend(); ++it)
        list.append(it->footer);
    list << m_pageFooter << m_reportFooter;
    return list;
}

QObject *ActiveReport::section(const QString &name) const
{
    for (ReportSection *s : sections()) {
        if (s->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}

QObject *ActiveReport::control(const QString &name) const
{
    // There are two caches: the last name looked up with its control, and a hash of found names.
    // The QPointer entries go null when their control is destroyed, and the sections are then
    // searched again.
    if (m_lastFound && name == m_lastName)
        return m_lastFound;
    if (const auto found = m_foundControls.constFind(name); found != m_foundControls.cend() && found->data()) {
        m_lastName = name;
        m_lastFound = found->data();
        return m_lastFound;
    }
    for (ReportSection *s : sections()) {
        if (QObject *c = s->control(name)) {
            // Each found control is connected to objectNameChanged only once, even when it is
            // found under several names. A rename clears both caches, because a name may now lead
            // to another control.
            bool watched = false;
            for (const QPointer<QObject> &known : std::as_const(m_foundControls))
                watched = watched || known == c;
            if (!watched)
                connect(c, &QObject::objectNameChanged, this, &ActiveReport::forgetFoundControls);
            m_foundControls.insert(name, c);
            m_lastName = name;
            m_lastFound = c;
            return c;
        }
    }
    return nullptr;
}

void ActiveReport::forgetFoundControls() const
{
    m_foundControls.clear();
    m_lastName.clear();
    m_lastFound.clear();
}

ReportField *ActiveReport::field(const QString &name) const
{
    return qobject_cast<ReportField *>(control(name));
}

ReportLabel *ActiveReport::label(const QString &name) const
{
    return qobject_cast<ReportLabel *>(control(name));
}

ReportChart *ActiveReport::chart(const QString &name) const
{
    return qobject_cast<ReportChart *>(control(name));
}

ReportDataControl *ActiveReport::dataControl() const
{
    // The first data control in the detail section supplies the rows; any others are ignored.
    for (ReportControl *c : m_detail->controls()) {
        if (auto *data = qobject_cast<ReportDataControl *>(c))
            return data;
    }
    return nullptr;
}

QObject *ActiveReport::printerObject() const
{
    return m_printer;
}

QObject *ActiveReport::tocObject() const
{
    return m_toc;
}

void ActiveReport::raiseError(int number, const QString &description)
{
    ReportError error;
    error.number = number;
    error.description = description;
    error.source = objectName();
    // Handlers get the error by pointer and can set cancelDisplay to stop the message from being
    // shown.
    emit Error(&error);
    if (!error.cancelDisplay)
        showError(error);
}

void ActiveReport::showError(const ReportError &error)
{
    MessageService::show(m_caption, error.description, MessageService::Exclamation);
}

// ---------------------------------------------------------------------------
// One run of the report over its rows.

class ActiveReport::Run
{
public:
    // A Run holds the state of a single pass; execute() is called once per Run.
    explicit Run(ActiveReport *report) : r(report) {}

    void execute();

private:
    // One per summary field. sum and values count only non-null values, while rows counts every
    // row. keys holds the texts of the distinct keys seen so far.
    struct Summary
    {
        ReportField *field = nullptr;
        int column = -1;
        int distinctColumn = -1;
        int group = -1; // reset when this group starts; -1 never
        bool page = false; // reset when a page starts
        double sum = 0;
        qint64 rows = 0;
        qint64 values = 0;
        double distinctSum = 0;
        QSet<QString> keys;
        QVariant lastKey;
        bool lastKeyCounted = false;
    };
    struct Binding
    {
        // Ties a bound field to its source column.
        ReportField *field = nullptr;
        int column = -1;
        // The texts of the last few values under the output format they were
        // made with: rows repeat their values.
        struct Formatted
        {
            int type = -1;  // -1: unused
            bool null = false;
            qint64 number = 0;  // the bits of a number, a date's day, a truth value
            QString string;
            QString text;
        };
        QString format;
        // A ring of 8 texts: next is the slot overwritten next, which is the oldest entry once the
        // ring is full.
        std::array<Formatted, 8> recent;
        int next = 0;
        void setValue(const QVariant &value);
    };
    struct SectionInfo
    {
        std::vector<Binding> bound;
        // Indexes rather than pointers, because m_summaries grows while the sections are prepared.
        std::vector<int> summaries; // indexes into m_summaries
        std::vector<ReportField *> pageCounters;
    };

    int resolveColumn(const QString &name) const;
    void prepare();
    void printSection(ReportSection *section, int row);
    // Controls that print taller than designed, with their heights.
    using Grown = std::vector<std::pair<const ReportControl *, int>>;
    static int grownHeight(const Grown &grown, const ReportControl *c, int otherwise);
    void place(ReportSection *section, int y, const Grown &grown);
    void placeAcrossPages(ReportSection *section, int height, const Grown &grown);
    int bottom() const;
    int printedHeight(ReportSection *section, Grown *grown) const;
    int wrappedHeight(const ReportControl *c, const QString &text) const;
    void beginPage(bool withHeader);
    void endPage();
    void resetSummaries(int fromGroup);
    void accumulate(int row);
    QVariant summaryValue(const Summary &s) const;
    bool fits(int height) const;

    ActiveReport *r;
    RowSourcePtr m_source;
    QList<ReportSection *> m_sections;
    QHash<const ReportSection *, SectionInfo> m_info;
    std::vector<Summary> m_summaries;
    std::vector<int> m_groupColumns;
    struct Measured
    {
        // Cached per control. The shared metrics and height tables are picked again whenever the
        // font, the font generation, the width or the flags change.
        const ReportControl *control = nullptr;
        QFont font;
        int fontGeneration = -1;
        int width = -1;
        int flags = 0;
        std::shared_ptr<TextMetrics> metrics;
        std::shared_ptr<QHash<QString, int>> heights;
        // The text of the control's last row and its height: rows repeat.
        QString lastText;
        int lastHeight = 0;
    };
    // unique_ptr keeps each entry at a fixed address; the member is mutable so the const measuring
    // methods can fill it.
    mutable std::vector<std::unique_ptr<Measured>> m_measured;
    int m_pageNumber = 0;
    // The top of the free space on the current page.
    int m_y = 0;
    int m_currentRow = -1;
    // True once a section other than the page header has been placed on the current page.
    bool m_pageHasBody = false;
};

int ActiveReport::Run::resolveColumn(const QString &name) const
{
    if (name.isEmpty() || !m_source)
        return -1;
    // A name that is a bound field's name means the column that field shows.
    if (auto *f = r->field(name)) {
        if (!f->dataField().isEmpty() && !f->isSummary())
            return m_source->columnIndex(f->dataField());
    }
    return m_source->columnIndex(name);
}

void ActiveReport::Run::prepare()
{
    m_sections = r->sections();
    // Without a data control there is no source, so every column stays -1 and every run prints no
    // rows.
    if (ReportDataControl *data = r->dataControl())
        m_source = data->rowSource();

    for (const Group &g : r->m_groups)
        m_groupColumns.push_back(resolveColumn(g.header->groupField()));

    for (ReportSection *section : m_sections) {
        SectionInfo &info = m_info[section];
        for (ReportControl *c : section->controls()) {
            auto *f = qobject_cast<ReportField *>(c);
            if (!f)
                continue;
            // Page counters take the page number, not data, so they get neither a binding nor a
            // summary.
            if (f->isPageCounter()) {
                info.pageCounters.push_back(f);
                continue;
            }
            if (f->isSummary()) {
                Summary s;
                s.field = f;
                s.column = m_source ? m_source->columnIndex(f->dataField()) : -1;
                s.distinctColumn = f->distinctField().isEmpty() ? -1 : resolveColumn(f->distinctField());
                // A GroupTotal that does not run over the whole report resets with a group: the
                // one named by summaryGroup or, when none is named and the field sits in a group
                // header or footer, that section's own group (a footer goes through its partner
                // header).
                if (f->summaryType() == ReportField::GroupTotal && f->summaryRunning() != ReportField::RunningAll) {
                    QString groupName = f->summaryGroup();
                    if (groupName.isEmpty() && (section->kind() == ReportSection::GroupHeader
                                                || section->kind() == ReportSection::GroupFooter)) {
                        groupName = section->kind() == ReportSection::GroupHeader
                            ? section->objectName()
                            : section->partner()->objectName();
                    }
                    // The loop does not stop at the first match, so when names repeat the last
                    // group wins. When nothing matches, group stays -1 and the summary never
                    // resets with a group.
                    for (int i = 0; i < r->m_groups.size(); ++i) {
                        if (r->m_groups.at(i).header->objectName().compare(groupName, Qt::CaseInsensitive) == 0)
                            s.group = i;
                    }
                }
                // A PageTotal that does not run over the whole report resets at every new page.
                s.page = f->summaryType() == ReportField::PageTotal && f->summaryRunning() != ReportField::RunningAll;
                info.summaries.push_back(int(m_summaries.size()));
                m_summaries.push_back(std::move(s));
                continue;
            }
            // Fields with no data field get no binding and keep whatever value they already have.
            if (!f->dataField().isEmpty()) {
                Binding binding;
                binding.field = f;
                binding.column = m_source ? m_source->columnIndex(f->dataField()) : -1;
                info.bound.push_back(std::move(binding));
            }
        }
    }
}

void ActiveReport::Run::Binding::setValue(const QVariant &value)
{
    // Values whose text follows from their type and value alone are known
    // by those; a date-time also carries its zone and is always formatted.
    Formatted key;
    // A null value of any type is keyed only by its type and null flag, because the switch below
    // is skipped.
    key.type = value.typeId();
    key.null = value.isNull();
    if (!key.null) {
        switch (key.type) {
        case QMetaType::Int:
            key.number = *static_cast<const int *>(value.constData());
            break;
        case QMetaType::LongLong:
            key.number = *static_cast<const qlonglong *>(value.constData());
            break;
        case QMetaType::Double:
            // A double's bits are copied, so 0.0 and -0.0 get separate entries and a NaN matches
            // itself.
            std::memcpy(&key.number, value.constData(), sizeof(double));
            break;
        case QMetaType::Bool:
            key.number = *static_cast<const bool *>(value.constData()) ? 1 : 0;
            break;
        case QMetaType::QDate:
            key.number = static_cast<const QDate *>(value.constData())->toJulianDay();
            break;
        case QMetaType::QString:
            key.string = *static_cast<const QString *>(value.constData());
            break;
        default:
            // Any other non-null type is formatted every time and never cached.
            field->setValue(value);
            return;
        }
    }
    // Texts made under another output format cannot be reused, so the whole ring is cleared.
    if (field->outputFormat() != format) {
        format = field->outputFormat();
        recent.fill(Formatted{});
    }
    for (const Formatted &f : recent) {
        // Strings must also match in content; their number is always 0.
        if (f.type == key.type && f.null == key.null && f.number == key.number
            && (key.type != QMetaType::QString || f.string == key.string)) {
            // Reuses the text formatted for an earlier row with the same value.
            field->setFormattedValue(value, f.text);
            return;
        }
    }
    field->setValue(value);
    key.text = field->text();
    // The new text overwrites the oldest slot.
    recent[size_t(next)] = std::move(key);
    next = (next + 1) % int(recent.size());
}

QVariant ActiveReport::Run::summaryValue(const Summary &s) const
{
    switch (s.field->summaryFunction()) {
    case ReportField::Sum:
        return s.sum;
    case ReportField::Average:
        // An average over no non-null values is an invalid QVariant, not 0.
        return s.values > 0 ? QVariant(s.sum / double(s.values)) : QVariant();
    case ReportField::Count:
        // Count counts every row, null values included.
        return s.rows;
    case ReportField::DistinctSum:
        return s.distinctSum;
    case ReportField::DistinctCount:
        return qint64(s.keys.size());
    }
    return {};
}

void ActiveReport::Run::resetSummaries(int fromGroup)
{
    for (Summary &s : m_summaries) {
        // -1 resets page summaries. A group index resets the summaries of that group and of every
        // inner one: with three groups and fromGroup 1, groups 1 and 2 reset. Summaries with group
        // -1 never reset here.
        const bool reset = fromGroup < 0 ? s.page : (s.group >= fromGroup);
        if (reset) {
            s.sum = 0;
            s.rows = 0;
            s.values = 0;
            s.distinctSum = 0;
            s.keys.clear();
            // lastKey is kept, but clearing lastKeyCounted makes the next key count afresh.
            s.lastKeyCounted = false;
        }
    }
}

void ActiveReport::Run::accumulate(int row)
{
    for (Summary &s : m_summaries) {
        const QVariant v = s.column >= 0 ? m_source->value(row, s.column) : QVariant();
        const bool hasValue = v.isValid() && !v.isNull();
        ++s.rows;
        // The number is worked out for every row, but it is added to sum only when the row has a
        // value.
        const double number = ReportFormat::toNumber(v);
        if (hasValue) {
            ++s.values;
            s.sum += number;
        }
        const ReportField::SummaryFunction fn = s.field->summaryFunction();
        if (fn == ReportField::DistinctSum || fn == ReportField::DistinctCount) {
            // The distinct key comes from the distinct column when there is one, and otherwise
            // from the summed value itself.
            const QVariant key = s.distinctColumn >= 0 ? m_source->value(row, s.distinctColumn) : v;
            // Rows come grouped: a key like the row before's is counted already.
            if (key.isValid() && !key.isNull() && !(s.lastKeyCounted && key == s.lastKey)) {
                const QString keyText = ReportFormat::plainText(key);
                if (!s.keys.contains(keyText)) {
                    s.keys.insert(keyText);
                    // A key adds its row's number only the first time it is seen. For keys A, A, B
                    // with numbers 5, 7, 3, distinctSum is 8 and DistinctCount is 2.
                    s.distinctSum += number;
                }
                s.lastKey = key;
                s.lastKeyCounted = true;
            }
        }
    }
}

int ActiveReport::Run::bottom() const
{
    // Body sections stop above the page footer's designed height whenever the footer is visible.
    return r->m_pageSize.height() - r->m_margins.bottom()
        - (r->m_pageFooter->isVisible() ? r->m_pageFooter->height() : 0);
}

bool ActiveReport::Run::fits(int height) const
{
    return m_y + height <= bottom();
}

// The height a word-wrapping text takes in its control. A text whose
// glyphs, added up with room to spare, stay within the control's width is
// one line without laying it out; any other is laid out once per font,
// width and text, and the heights are kept for later rows and runs.
int ActiveReport::Run::wrappedHeight(const ReportControl *c, const QString &text) const
{
    Measured *measured = nullptr;
    for (const std::unique_ptr<Measured> &m : m_measured) {
        if (m->control == c) {
            measured = m.get();
            break;
        }
    }
    if (!measured) {
        m_measured.push_back(std::make_unique<Measured>());
        measured = m_measured.back().get();
        measured->control = c;
    }
    // Word wrap is always on here, because only wrapping controls are measured.
    const int flags = int(c->alignment()) | Qt::TextWordWrap;
    // Any change picks new shared tables and forgets the last text.
    if (measured->fontGeneration != ReportFonts::generation() || measured->width != c->width()
        || measured->flags != flags || measured->font != c->drawingFont()) {
        measured->font = c->drawingFont();
        measured->fontGeneration = ReportFonts::generation();
        measured->width = c->width();
        measured->flags = flags;
        measured->metrics = TextMetrics::of(measured->font, flags);
        measured->heights = TextMetrics::heights(measured->font, measured->width, flags);
        measured->lastText.clear();
    }
    // The isNull test matters because an empty text compares equal to a null QString in Qt;
    // without it, an empty text would match a cleared lastText.
    if (!measured->lastText.isNull() && text == measured->lastText)
        return measured->lastHeight;
    // The fast path gives 0 when it cannot tell, and the text is then laid out.
    int needed = measured->metrics->oneLineHeight(text, c->width());
    if (needed == 0) {
        QHash<QString, int> &heights = *measured->heights;
        const auto found = heights.constFind(text);
        if (found != heights.cend()) {
            needed = found.value();
        } else {
            needed = QFontMetrics(measured->font)
                         .boundingRect(QRect(0, 0, qMax(1, c->width()), 1 << 24), flags, text)
                         .height();
            // The table is shared by every control with the same font, width and flags for the
            // life of the thread. At 50000 entries it is emptied whole.
            if (heights.size() >= 50000)
                heights.clear();
            heights.insert(text, needed);
        }
    }
    measured->lastText = text;
    measured->lastHeight = needed;
    return needed;
}

// The height a section prints with, after its Format and BeforePrint: grown
// to fit word-wrapping text, shrunk to its visible content, as the section's
// print options allow. *grown receives the controls that print taller than
// designed.
int ActiveReport::Run::printedHeight(ReportSection *section, Grown *grown) const
{
    const int height = section->height();
    if (!section->canGrow() && !section->canShrink())
        return height;
    int bottom = 0;
    for (ReportControl *c : section->controls()) {
        // Invisible controls and data controls take no space.
        if (!c->isVisible() || c->kind() == ReportControl::DataKind)
            continue;
        QString text;
        if (c->kind() == ReportControl::FieldKind)
            text = static_cast<const ReportField *>(c)->text();
        else if (c->kind() == ReportControl::LabelKind)
            text = static_cast<const ReportLabel *>(c)->caption();
        const bool textual = c->kind() == ReportControl::LabelKind || c->kind() == ReportControl::FieldKind;
        // A shrinking section ignores labels and fields with empty text, so they add no height.
        if (section->canShrink() && textual && text.isEmpty())
            continue;
        int h = c->height();
        // Only word-wrapping labels and fields with text can grow, and only when the section can
        // grow.
        if (section->canGrow() && textual && c->wordWrap() && !text.isEmpty()) {
            const int needed = wrappedHeight(c, text);
            if (needed > h) {
                h = needed;
                grown->emplace_back(c, h);
            }
        }
        bottom = qMax(bottom, c->top() + h);
    }
    // For example, a section designed 300 high whose controls end at 200 shrinks to 200; a wrapped
    // field at top 100 that needs 400 makes a growing section 500 high. A shrinking section with
    // nothing counted prints 0 high and places nothing.
    int result = height;
    if (section->canGrow() && bottom > result)
        result = bottom;
    if (section->canShrink() && bottom < result)
        result = bottom;
    return result;
}

int ActiveReport::Run::grownHeight(const Grown &grown, const ReportControl *c, int otherwise)
{
    for (const auto &[control, height] : grown) {
        if (control == c)
            return height;
    }
    return otherwise;
}

void ActiveReport::Run::place(ReportSection *section, int y, const Grown &grown)
{
    // Items go on the newest page at the design's x plus the left margin and the section's y.
    Page &page = r->m_pages.last();
    const int left = r->m_margins.left();
    for (ReportControl *c : section->controls()) {
        if (!c->isVisible() || c->kind() == ReportControl::DataKind)
            continue;
        Placed item{c, c->geometry().translated(left, y), {}, false};
        item.rect.setHeight(grownHeight(grown, c, item.rect.height()));
        if (c->kind() == ReportControl::FieldKind) {
            const auto *f = static_cast<const ReportField *>(c);
            item.text = f->text();
            // A page counter that does not run gets its text replaced by the total page count
            // after the run.
            item.pageCount = f->isPageCounter() && f->summaryRunning() == ReportField::RunningNone;
        } else if (c->kind() == ReportControl::LabelKind) {
            item.text = static_cast<const ReportLabel *>(c)->caption();
        }
        page.items.append(std::move(item));
    }
}

// A growing section taller than the room left on a page: what fits goes on
// this page and the rest on the next ones, word-wrapped texts line by line.
void ActiveReport::Run::placeAcrossPages(ReportSection *section, int height,
                                         const Grown &grown)
{
    struct Piece
    {
        const ReportControl *control;
        QString text;
        int top; // within the section
        int height;
        bool pageCount;
    };
    QList<Piece> pieces;
    for (ReportControl *c : section->controls()) {
        if (!c->isVisible() || c->kind() == ReportControl::DataKind)
            continue;
        QString text;
        bool pageCount = false;
        if (auto *f = qobject_cast<ReportField *>(c)) {
            text = f->text();
            pageCount = f->isPageCounter() && f->summaryRunning() == ReportField::RunningNone;
        } else if (auto *l = qobject_cast<ReportLabel *>(c)) {
            text = l->caption();
        }
        const int h = grownHeight(grown, c, c->height());
        // Only a grown word-wrapped text is split into lines; every other control stays one piece.
        if (isTextual(c) && c->wordWrap() && !text.isEmpty() && h > c->height()) {
            for (const TextLine &line : wrappedLines(c->drawingFont(), c->width(), text)) {
                const int top = c->top() + int(line.top);
                // The top is truncated and the bottom rounded up, so a piece covers its whole
                // line. A line at 12.4 that is 10.3 high becomes top 12 and bottom 23, 11 high.
                const int bottom = c->top() + int(std::ceil(line.top + line.height));
                pieces.append({c, line.text, top, bottom - top, false});
            }
        } else {
            pieces.append({c, text, c->top(), h, pageCount});
        }
    }

    const int left = r->m_margins.left();
    const auto placePiece = [&](const Piece &p, int offset) {
        Placed item{p.control, QRect(left + p.control->left(), m_y + p.top - offset, p.control->width(), p.height),
                    p.text, p.pageCount};
        r->m_pages.last().items.append(item);
        m_pageHasBody = true;
    };
    int offset = 0; // the part of the section above it is on earlier pages
    while (true) {
        // cut is the lowest position in the section that still fits on this page. With m_y 1000,
        // bottom 10000 and offset 0, cut is 9000, so a piece at 8500 that is 600 high waits for a
        // later page.
        const int cut = offset + (bottom() - m_y);
        QList<Piece> later;
        bool placedAny = false;
        for (const Piece &p : std::as_const(pieces)) {
            if (p.top + p.height > cut) {
                later.append(p);
            } else {
                placePiece(p, offset);
                placedAny = true;
            }
        }
        // On a page with no body, the first remaining piece in control order is placed even though
        // it runs past the bottom, so every page takes at least one piece.
        if (!placedAny && !m_pageHasBody && !later.isEmpty()) {
            // Taller than a whole page: it prints on a page of its own.
            placePiece(later.takeFirst(), offset);
        }
        if (later.isEmpty()) {
            // m_y moves to the end of the section, but never below the bottom unless it was
            // already there.
            m_y = qMin(m_y + height - offset, qMax(m_y, bottom()));
            return;
        }
        // The next page starts at the topmost remaining piece: its top becomes the offset, so it
        // prints at the new page's m_y.
        int next = later.constFirst().top;
        for (const Piece &p : std::as_const(later))
            next = qMin(next, p.top);
        endPage();
        beginPage(true);
        offset = next;
        pieces = later;
    }
}

void ActiveReport::Run::printSection(ReportSection *section, int row)
{
    SectionInfo &info = m_info[section];
    for (Binding &b : info.bound)
        b.setValue(row >= 0 && b.column >= 0 ? m_source->value(row, b.column) : QVariant());
    for (int index : info.summaries)
        m_summaries[index].field->setValue(summaryValue(m_summaries[index]));
    for (ReportField *f : info.pageCounters)
        f->setValue(m_pageNumber);

    // These events fire before the section is measured, so handlers can change texts, visibility
    // or sizes.
    emit section->Format();
    emit section->BeforePrint();

    Grown grown;
    // An invisible section takes no space, but AfterPrint is still emitted for it.
    const int height = section->isVisible() ? printedHeight(section, &grown) : 0;
    if (section->isVisible() && height > 0) {
        if (section->kind() == ReportSection::PageFooter) {
            // The page footer sits on the page's bottom margin, outside the flow; m_y does not
            // change.
            place(section, r->m_pageSize.height() - r->m_margins.bottom() - height, grown);
        } else {
            const bool body = section->kind() != ReportSection::PageHeader;
            // A body section that does not fit starts a new page, unless the page has no body yet;
            // this keeps a page from holding only its header.
            if (body && !fits(height) && m_pageHasBody) {
                endPage();
                beginPage(true);
            }
            // Only a growing section is split over pages; any other section is placed whole at
            // m_y.
            if (body && !fits(height) && section->canGrow()) {
                placeAcrossPages(section, height, grown);
            } else {
                place(section, m_y, grown);
                m_y += height;
            }
            // The page header does not count as body.
            if (section->kind() != ReportSection::PageHeader)
                m_pageHasBody = true;
        }
    }
    emit section->AfterPrint();
}

void ActiveReport::Run::beginPage(bool withHeader)
{
    r->m_pages.append(Page());
    ++m_pageNumber;
    r->m_toc->setCurrentPage(m_pageNumber);
    // Page summaries reset at every page, and layout starts at the top margin.
    resetSummaries(-1);
    m_y = r->m_margins.top();
    m_pageHasBody = false;
    if (withHeader)
        printSection(r->m_pageHeader, m_currentRow);
}

void ActiveReport::Run::endPage()
{
    // The next page is added later by beginPage.
    printSection(r->m_pageFooter, m_currentRow);
}

void ActiveReport::Run::execute()
{
    // Pages from an earlier run are dropped, so running again starts afresh.
    r->m_pages.clear();
    r->m_toc->clear();
    r->m_toc->setCurrentPage(1);
    prepare();

    emit r->ReportStart();

    // A named printer that does not exist is the engine's printer error; the
    // pages are then laid out on the report's own paper.
    const QString device = r->m_printer->isNamed() ? r->m_printer->deviceName() : QString();
    if (!device.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(device))
        r->raiseError(PrinterError,
                      QStringLiteral("The printer \"%1\" is not available.").arg(device));

    const int rows = m_source ? m_source->rowCount() : 0;
    // With no rows, the current row is -1 and the headers and footers print without row data.
    m_currentRow = rows > 0 ? 0 : -1;

    beginPage(false);
    printSection(r->m_reportHeader, m_currentRow);
    printSection(r->m_pageHeader, m_currentRow);

    const int groupCount = int(r->m_groups.size());
    std::vector<QVariant> keys(groupCount);
    for (int row = 0; row < rows; ++row) {
        // changed is the index of the outermost group whose key changed; groupCount means none
        // changed, and row 0 opens every group. With groups Region and City and rows (N, A), (N,
        // B), row 1 gives changed = 1: the City footer prints with row 0 and the City header with
        // row 1.
        int changed = row == 0 ? 0 : groupCount;
        for (int g = 0; g < groupCount && row > 0; ++g) {
            const int column = m_groupColumns[g];
            const QVariant key = column >= 0 ? m_source->value(row, column) : QVariant();
            if (!sameKey(key, keys[g])) {
                changed = g;
                break;
            }
        }
        if (row > 0) {
            // Footers close from the innermost group outward and show the previous row, the last
            // row of the closing group.
            for (int g = groupCount - 1; g >= changed; --g)
                printSection(r->m_groups.at(g).footer, row - 1);
        }
        m_currentRow = row;
        for (int g = changed; g < groupCount; ++g) {
            const int column = m_groupColumns[g];
            // New keys are stored for the changed group and every group inside it.
            keys[g] = column >= 0 ? m_source->value(row, column) : QVariant();
        }
        if (changed < groupCount)
            resetSummaries(changed);
        for (int g = changed; g < groupCount; ++g)
            printSection(r->m_groups.at(g).header, row);
        accumulate(row);
        printSection(r->m_detail, row);
    }
    if (rows > 0) {
        // After the last row, every group closes with that row's values.
        for (int g = groupCount - 1; g >= 0; --g)
            printSection(r->m_groups.at(g).footer, rows - 1);
    }
    printSection(r->m_reportFooter, m_currentRow);
    endPage();

    // Page counts are known only now.
    const int pages = int(r->m_pages.size());
    for (Page &page : r->m_pages) {
        for (Placed &item : page.items) {
            if (item.pageCount)
                item.text = ReportFormat::format(pages, static_cast<const ReportField *>(item.control)->outputFormat());
        }
    }
    for (ReportSection *section : m_sections) {
        for (ReportField *f : m_info[section].pageCounters) {
            if (f->summaryRunning() == ReportField::RunningNone)
                f->setValue(pages);
        }
    }
}

// ---------------------------------------------------------------------------

bool ActiveReport::run()
{
    Run run(this);
    run.execute();
    // exportPdf and print run the report first when this has not been set.
    m_hasRun = true;
    return true;
}

void ActiveReport::renderPage(QPainter *painter, int page, const QRectF &target) const
{
    // A page out of range, or an empty page size, draws nothing.
    if (page < 0 || page >= m_pages.size() || m_pageSize.isEmpty())
        return;
    painter->save();
    painter->translate(target.topLeft());
    // Scales page units to the target rectangle and paints a white page underneath.
    painter->scale(target.width() / m_pageSize.width(), target.height() / m_pageSize.height());
    painter->fillRect(QRectF(QPointF(0, 0), QSizeF(m_pageSize)), Qt::white);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    for (const Placed &item : m_pages.at(page).items) {
        const ReportControl *c = item.control;
        switch (c->kind()) {
        case ReportControl::LineKind: {
            const auto *line = static_cast<const ReportLine *>(c);
            painter->setPen(QPen(c->foreColor(), line->lineWidth()));
            // The line goes from the rect's top-left to (left + width, top + height), so a rect 0
            // high gives a horizontal line and one 0 wide a vertical line.
            painter->drawLine(item.rect.topLeft(), QPoint(item.rect.left() + item.rect.width(),
                                                          item.rect.top() + item.rect.height()));
            break;
        }
        case ReportControl::ChartKind:
            static_cast<const ReportChart *>(c)->render(painter, QRectF(item.rect));
            break;
        case ReportControl::LabelKind:
        case ReportControl::FieldKind: {
            if (c->backColor().isValid())
                painter->fillRect(item.rect, c->backColor());
            if (item.text.isEmpty())
                break;
            painter->setPen(c->foreColor());
            // The font is shrunk to fit and the text box narrowed by the gap, both through the
            // same fit test; the clip keeps text inside the placed rectangle.
            painter->setFont(fittedFont(c, item.rect, item.text));
            const int flags = textFlags(c);
            painter->save();
            painter->setClipRect(item.rect);
            painter->drawText(QRectF(fittedTextBox(c, item.rect, item.text)), flags, item.text);
            painter->restore();
            break;
        }
        case ReportControl::DataKind:
            break;
        }
    }
    painter->restore();
}

bool ActiveReport::exportPdf(const QString &path, QString *error)
{
    if (!m_hasRun)
        run();
    // QSaveFile replaces the file at path only when commit succeeds; cancelWriting leaves it
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(m_caption);
        writer.setCreator(QStringLiteral("Quorvia"));
        // Page units are divided by 1440 to get inches, and the resolution is 1440, so one page
        // unit is one device pixel and the page rectangle is the render target.
        writer.setPageSize(QPageSize(QSizeF(m_pageSize.width() / 1440.0, m_pageSize.height() / 1440.0),
                                     QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1440);
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("The PDF file could not be started.");
            file.cancelWriting();
            return false;
        }
        for (int i = 0; i < m_pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            renderPage(&painter, i, QRectF(0, 0, m_pageSize.width(), m_pageSize.height()));
        }
        // The writer and painter end inside the block, before commit, so the whole PDF is written
        // first.
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ActiveReport::print(QPrinter *printer, int fromPage, int toPage)
{
    if (!printer)
        return false;
    if (!m_hasRun)
        run();
    printer->setDocName(m_caption);
    printer->setPageSize(QPageSize(QSizeF(m_pageSize.width() / 1440.0, m_pageSize.height() / 1440.0),
                                   QPageSize::Inch));
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // Page numbers are 1-based and inclusive; 0 or less means the first or last page, and toPage
    // is clamped to the page count. fromPage 2 with toPage 3 prints indexes 1 and 2. With no
    // pages, last is -1 and nothing prints.
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, pageCount()) - 1 : pageCount() - 1;
    // With setFullPage the whole paper is the target, so the report's margins are the only
    // margins.
    const QRectF target = printer->paperRect(QPrinter::DevicePixel);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer->newPage();
        renderPage(&painter, i, QRectF(0, 0, target.width(), target.height()));
    }
    return painter.end();
}

QList<ActiveReport::PrintedItem> ActiveReport::printedItems(int page) const
{
    QList<PrintedItem> items;
    if (page < 0 || page >= m_pages.size())
        return items;
    for (const Placed &p : m_pages.at(page).items) {
        const ReportSection *section = p.control->section();
        PrintedItem item;
        item.control = p.control->objectName();
        item.section = section ? section->objectName() : QString();
        item.text = p.text;
        item.rect = p.rect;
        // Text items also report the font, flags and box they are drawn with, worked out as
        // renderPage does.
        if (isTextual(p.control)) {
            item.font = fittedFont(p.control, p.rect, p.text);
            item.flags = textFlags(p.control);
            item.textRect = fittedTextBox(p.control, p.rect, p.text);
        }
        items.append(item);
    }
    return items;
}

QStringList ActiveReport::pageTexts(int page) const
{
    QStringList texts;
    // The page's non-empty texts, in the order they were placed.
    for (const PrintedItem &item : printedItems(page)) {
        if (!item.text.isEmpty())
            texts.append(item.text);
    }
    return texts;
}
