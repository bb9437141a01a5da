/*
 * Each user edit of the box runs search, which moves the source's data set to a row whose search
 * field starts with the typed text, ignoring case.
 */
#include "twwincrementalsearch.h"

#include "adodataset.h"
#include "tdatasource.h"

TwwIncrementalSearch::TwwIncrementalSearch(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TwwIncrementalSearch::search);
}

bool TwwIncrementalSearch::search(const QString &text)
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    // Empty text, an inactive source or an unknown field leave the row as it is.
    if (!ds || text.isEmpty() || !ds->findField(m_searchField))
        return false;
    return ds->locate(m_searchField, text, AdoDataSet::PartialKey | AdoDataSet::CaseInsensitive);
}
