/*
 * Fills the combo with the visible field names of the source's active data set and passes the
 * chosen name to the linked search box as its search field. fill runs again whenever the source's
 * state or data set changes.
 */
#include "twwkeycombo.h"

#include "adodataset.h"
#include "tdatasource.h"
#include "twwincrementalsearch.h"

TwwKeyCombo::TwwKeyCombo(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &TwwKeyCombo::chosen);
}

void TwwKeyCombo::setDataSource(TDataSource *source)
{
    // Drops every link from the old source so that it no longer refills this combo.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::stateChanged, this, &TwwKeyCombo::fill);
        connect(source, &TDataSource::dataSetChanged, this, &TwwKeyCombo::fill);
    }
    fill();
}

void TwwKeyCombo::setSearchControl(TwwIncrementalSearch *search)
{
    m_search = search;
    // The new search box gets the current choice at once.
    chosen();
}

void TwwKeyCombo::fill()
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    QStringList names;
    if (ds)
        for (const DataField *f : ds->fields())
            if (f->isVisible())
                names.append(f->fieldName());
    QStringList now;
    for (int i = 0; i < count(); ++i)
        now.append(itemText(i));
    // The list is rebuilt only on a real change, so the choice stays put otherwise.
    if (now == names)
        return;
    const QString keep = currentText();
    clear();
    addItems(names);
    // The former choice is kept when it is still listed; otherwise indexOf gives -1 and the first
    // field is picked.
    setCurrentIndex(std::max(0, int(names.indexOf(keep))));
}

void TwwKeyCombo::chosen()
{
    if (m_search && currentIndex() >= 0)
        m_search->setSearchField(currentText());
}
