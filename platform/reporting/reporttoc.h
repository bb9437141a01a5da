#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The report's table of contents: entries in the order added, each with the
// page it was added on (1-based).
class ReportToc : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QString text;
        int page = 0;
    };

    explicit ReportToc(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void add(const QString &text) { m_entries.append({text, m_currentPage}); }
    void clear() { m_entries.clear(); }
    const QList<Entry> &entries() const { return m_entries; }
    Q_INVOKABLE int count() const { return int(m_entries.size()); }

    // The page that add() stamps on new entries (set by the engine).
    void setCurrentPage(int page) { m_currentPage = page; }

private:
    QList<Entry> m_entries;
    int m_currentPage = 1;
};
