// The registration tree control: SQL texts built from the properties.

#include "axregistrationtree.h"
#include "axregistrationtreehelpers.h"

#include "rowquery.h"

#include <QRegularExpression>
#include <optional>

using namespace AXRegistrationTreeHelpers;

// ---------------------------------------------------------------------------
// SQL builder

QString AXRegistrationTree::sqlDateText(const QDateTime &value)
{
    // Month first with a four-digit year, the form the data layer reads as a
    // date literal whatever the regional settings.
    QString text = value.date().toString(QStringLiteral("M/d/yyyy"));
    // A value at midnight carries no time part, so a date-only value gives just the month/day/year
    // text.
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// Appends "[m_CurrentCheckField] >= #date#", with the date taken from m_TestCurrentDate in
// sqlDateText form. This happens only when m_ShowWhat is Current; every other mode gets the text
// unchanged.
QString AXRegistrationTree::ApplyCurrentFilter(const QString &sql) const
{
    const QString filter = QLatin1Char('[') + m_CurrentCheckField + QStringLiteral("] >= #")
        + sqlDateText(m_TestCurrentDate) + QLatin1Char('#');
    if (m_ShowWhat != Current)
        return sql;
    const QString upper = sql.toUpper();
    const qsizetype orderBy = upper.indexOf(QLatin1String("ORDER BY"));
    // The filter must come before ORDER BY: "SELECT * FROM T ORDER BY N" becomes "SELECT * FROM T
    // WHERE [F] >= #...# ORDER BY N". The search is by text, so any WHERE before ORDER BY selects
    // AND.
    if (orderBy >= 0) {
        const QString head = sql.left(orderBy);
        const QString tail = sql.mid(orderBy);
        const QString connector = head.toUpper().contains(QLatin1String("WHERE"))
            ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        return rtrim(head) + connector + filter + QLatin1Char(' ') + ltrim(tail);
    }
    const QString connector = upper.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ")
                                                                      : QStringLiteral(" WHERE ");
    return sql + connector + filter;
}

// Picks the SQL text for a kind of query according to m_RegistrationType. Kinds 1 and 2 are the
// left and right tree texts with the current filter; 3 and 4 are add-node templates with the key
// appended; 5 is the already-registered check; 6 is the event status check. An unknown type or
// kind, or a key that fails its check, yields an empty text.
QString AXRegistrationTree::BuildSQL(const QString &key, qint16 kind) const
{
    const int type = m_RegistrationType;
    if (type < 0 || type > 2)
        return {};

    // A key appended to an add-node template must be a whole number, so that
    // no text read from the database can change what the statement does.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const auto withKey = [&](const QString &templ) -> QString {
        if (!wholeNumber.match(key).hasMatch())
            return {};
        return rtrim(templ) + QLatin1Char(' ') + key;
    };

    switch (kind) {
    case 1:
        return ApplyCurrentFilter(type == SubEventSuperEventReg ? m_MainSubEventTreeSQL
                                                                : m_MainParticipantTreeSQL);
    case 2:
        return ApplyCurrentFilter(type == SubEventReg ? m_MainSubEventTreeSQL
                                                      : m_MainSuperEventTreeSQL);
    case 3:
        return withKey(type == SubEventReg     ? m_ParticipantTreeSubEventAddNodeSQL
                       : type == SuperEventReg ? m_ParticipantTreeSuperEventAddNodeSQL
                                               : m_SubSuperEventSuperAddNodeSQL);
    case 4:
        return withKey(type == SubEventReg     ? m_EventTreeSubEventAddNodeSQL
                       : type == SuperEventReg ? m_EventTreeSuperEventAddNodeSQL
                                               : m_SubSuperEventSubAddNodeSQL);
    case 5: {
        const qsizetype bars = key.indexOf(QLatin1String("||"));
        if (bars < 0)
            return {};
        const std::optional<qint16> left = toShort(key.left(bars));
        // For "12||7" the bars sit at index 2, so the right part takes 5 - 2 - 2 = 1 character,
        // "7". Both ids are written back from their parsed values, so only formatted numbers reach
        // the statement.
        const std::optional<qint16> right = toShort(key.right(key.size() - bars - 2));
        if (!left || !right)
            return {};
        QString sql = rtrim(type == SubEventReg     ? m_RegCheckSubEventSQL
                            : type == SuperEventReg ? m_RegCheckSuperEventSQL
                                                    : m_EventRegCheckSQL);
        sql += sql.toUpper().contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ")
                                                               : QStringLiteral(" WHERE ");
        // Assignment checks compare the bare sub and super event fields; participant checks
        // qualify each field with the registration table name.
        if (type == SubEventSuperEventReg) {
            sql += m_EventRegSubEventKeyField + QStringLiteral(" = ") + QString::number(*left)
                + QStringLiteral(" AND ") + m_EventRegSuperEventKeyField + QStringLiteral(" = ")
                + QString::number(*right);
        } else {
            sql += m_RegTable + QLatin1Char('.') + m_ParticipantKeyField + QStringLiteral(" = ")
                + QString::number(*left) + QStringLiteral(" AND ") + m_RegTable + QLatin1Char('.')
                + m_EventKeyField + QStringLiteral(" = ") + QString::number(*right);
        }
        return sql;
    }
    case 6: {
        // The status check is not built in the sub/super mode, so this kind yields an empty text
        // there.
        if (type == SubEventSuperEventReg)
            return {};
        const std::optional<qint16> event = toShort(key);
        if (!event)
            return {};
        return rtrim(m_EventStatusCheckSQL) + QLatin1Char(' ') + QString::number(*event);
    }
    default:
        return {};
    }
}

// Names the property behind the text BuildSQL returns for the same kind and type, for use in the
// messages readsRows shows.
QString AXRegistrationTree::sqlProperty(qint16 kind) const
{
    const int type = m_RegistrationType;
    if (type < 0 || type > 2)
        return {};
    switch (kind) {
    case 1:
        return type == SubEventSuperEventReg ? QStringLiteral("MainSubEventTreeSQL") : QStringLiteral("MainParticipantTreeSQL");
    case 2:
        return type == SubEventReg ? QStringLiteral("MainSubEventTreeSQL") : QStringLiteral("MainSuperEventTreeSQL");
    case 3:
        return type == SubEventReg     ? QStringLiteral("ParticipantTreeSubEventAddNodeSQL")
               : type == SuperEventReg ? QStringLiteral("ParticipantTreeSuperEventAddNodeSQL")
                                       : QStringLiteral("SubSuperEventSuperAddNodeSQL");
    case 4:
        return type == SubEventReg     ? QStringLiteral("EventTreeSubEventAddNodeSQL")
               : type == SuperEventReg ? QStringLiteral("EventTreeSuperEventAddNodeSQL")
                                       : QStringLiteral("SubSuperEventSubAddNodeSQL");
    case 5:
        return type == SubEventReg     ? QStringLiteral("RegCheckSubEventSQL")
               : type == SuperEventReg ? QStringLiteral("RegCheckSuperEventSQL")
                                       : QStringLiteral("EventRegCheckSQL");
    case 6:
        return QStringLiteral("EventStatusCheckSQL");
    default:
        return {};
    }
}

// Returns whether a text may be run. RowQuery::check decides and supplies the reason. A refused
// text warns with the object name (or AppTitle when there is none), the property and that reason.
// With once set, each distinct message is shown only the first time; m_shownRefusals keeps the
// texts already shown.
bool AXRegistrationTree::readsRows(const QString &sql, const QString &property, bool once)
{
    // An empty text runs nothing: the caller fails on it as on any text that
    // does not open.
    QString why;
    if (sql.trimmed().isEmpty() || RowQuery::check(sql, &why))
        return true;
    // The words a data set uses for a query it does not run.
    const QString text = QStringLiteral("%1: The query of %2 was not run. %3")
                             .arg(objectName().isEmpty() ? AppTitle : objectName(), property, why);
    if (once && m_shownRefusals.contains(text))
        return false;
    if (once)
        m_shownRefusals.append(text);
    warn(text);
    return false;
}

// Builds "field LIKE tag" for a search. In the participant modes, tree 1 uses the participant key
// and tree 2 the event key; in the sub/super mode every tree uses the event key. The tag is
// inserted exactly as given.
QString AXRegistrationTree::FindCriterion(const QString &tag, qint16 treeNumber) const
{
    const QString like = QStringLiteral(" LIKE ");
    switch (m_RegistrationType) {
    case SubEventReg:
    case SuperEventReg:
        if (treeNumber == 1)
            return m_ParticipantKeyField + like + tag;
        if (treeNumber == 2)
            return m_EventKeyField + like + tag;
        return {};
    case SubEventSuperEventReg:
        return m_EventKeyField + like + tag;
    default:
        return {};
    }
}

// Only "tree1" and "tree2" are recognised. In the participant modes the left caption joins the two
// participant captions with a slash.
QString AXRegistrationTree::TreeCaption(const QString &tree) const
{
    const bool left = tree == QLatin1String("tree1");
    const bool right = tree == QLatin1String("tree2");
    if (!left && !right)
        return {};
    switch (m_RegistrationType) {
    case SubEventReg:
        return left ? m_SubParticipant + QLatin1Char('/') + m_SuperParticipant : m_SubEvent;
    case SuperEventReg:
        return left ? m_SubParticipant + QLatin1Char('/') + m_SuperParticipant : m_SuperEvent;
    case SubEventSuperEventReg:
        return left ? m_SubEvent : m_SuperEvent;
    default:
        return {};
    }
}
