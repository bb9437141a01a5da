/*
 * Builds a bar of navigation buttons over a data source's data set. setDataSource connects the
 * source's state, row, current-row, data-set and destruction signals to updateButtons, which
 * enables each non-custom button from the data set's state. A click runs buttonClicked for the
 * button's style, then re-evaluates the buttons and emits clicked. Button names, sizes and repeat
 * settings are reapplied whenever buttons are added or the matching property changes. The bookmark
 * saved by one button is kept in m_savedBookmark for the restore button.
 */
#include "twwdbnavigator.h"

#include "adodataset.h"
#include "dbmessage.h"
#include "tdatasource.h"
#include "twwfilterdialog.h"
#include "twwlocatedialog.h"
#include "twwrecordviewdialog.h"

#include <QHBoxLayout>

TwwDBNavigator::TwwDBNavigator(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The buttons are built before any object name is set. The connection below renames them once
    // the navigator gets its name.
    setButtonStyles(standardStyles());
    connect(this, &QObject::objectNameChanged, this, &TwwDBNavigator::nameButtons);
}

QList<TwwNavButton::Style> TwwDBNavigator::standardStyles()
{
    using B = TwwNavButton;
    return {B::nbsFirst, B::nbsPriorPage, B::nbsPrior, B::nbsNext, B::nbsNextPage, B::nbsLast, B::nbsInsert,
            B::nbsDelete, B::nbsEdit, B::nbsPost, B::nbsCancel, B::nbsRefresh, B::nbsFilterDialog, B::nbsLocateDialog};
}

void TwwDBNavigator::setDataSource(TDataSource *source)
{
    // The connections to the previous source are cut first, so an old source can no longer drive
    // the buttons.
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &TDataSource::stateChanged, this, &TwwDBNavigator::updateButtons)
                << connect(source, &TDataSource::rowsChanged, this, &TwwDBNavigator::updateButtons)
                << connect(source, &TDataSource::currentChanged, this, &TwwDBNavigator::updateButtons)
                << connect(source, &TDataSource::dataSetChanged, this, &TwwDBNavigator::updateButtons)
                << connect(source, &QObject::destroyed, this, &TwwDBNavigator::updateButtons);
    }
    updateButtons();
}

void TwwDBNavigator::setShowHint(bool on)
{
    m_showHint = on;
    for (TwwNavButton *b : std::as_const(m_buttons))
        b->setHintShown(on);
}

void TwwDBNavigator::setFlat(bool on)
{
    m_flat = on;
    for (TwwNavButton *b : std::as_const(m_buttons))
        b->setAutoRaise(on);
}

void TwwDBNavigator::setAutosizeStyle(AutosizeStyle style)
{
    m_autosize = style;
    sizeButtons();
}

void TwwDBNavigator::setRepeatInitialDelay(int ms)
{
    m_initialDelay = ms;
    for (TwwNavButton *b : std::as_const(m_buttons))
        b->setAutoRepeatDelay(ms);
}

void TwwDBNavigator::setRepeatInterval(int ms)
{
    m_interval = ms;
    for (TwwNavButton *b : std::as_const(m_buttons))
        b->setAutoRepeatInterval(ms);
}

TwwNavButton *TwwDBNavigator::button(TwwNavButton::Style style) const
{
    for (TwwNavButton *b : m_buttons)
        if (b->style() == style)
            return b;
    return nullptr;
}

TwwNavButton *TwwDBNavigator::addButton(TwwNavButton::Style style, const QString &hint, const QIcon &glyph)
{
    auto *b = new TwwNavButton(this);
    b->setStyle(style);
    // Hint and glyph are set only when given, so an empty argument leaves the button's own
    // defaults.
    if (!hint.isEmpty())
        b->setHint(hint);
    if (!glyph.isNull())
        b->setGlyph(glyph);
    b->setHintShown(m_showHint);
    b->setAutoRaise(m_flat);
    b->setAutoRepeatDelay(m_initialDelay);
    b->setAutoRepeatInterval(m_interval);
    // The button is captured in the lambda, so the style is read at click time. The navigator's
    // action runs before clicked is emitted.
    connect(b, &QToolButton::clicked, this, [this, b] {
        buttonClicked(b->style());
        emit clicked(b);
    });
    m_buttons.append(b);
    m_layout->addWidget(b);
    // Renaming, resizing and re-enabling after each add keep the new button consistent with the
    // existing ones.
    nameButtons();
    sizeButtons();
    updateButtons();
    return b;
}

void TwwDBNavigator::removeButton(TwwNavButton *button)
{
    if (!m_buttons.removeOne(button))
        return;
    delete button;
    sizeButtons();
}

void TwwDBNavigator::setButtonStyles(const QList<TwwNavButton::Style> &styles)
{
    // Deleting the buttons also removes them from the layout, so the list and the layout stay
    // aligned.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (TwwNavButton::Style s : styles)
        addButton(s);
}

void TwwDBNavigator::nameButtons()
{
    QHash<QString, int> seen;
    for (TwwNavButton *b : std::as_const(m_buttons)) {
        const QString base = objectName() + TwwNavButton::styleName(b->style());
        // seen counts the buttons per name. Example: two Next buttons on a navigator named nav
        // become navNext and navNext2.
        const int n = seen.value(base);
        seen[base] = n + 1;
        // A custom button that already has a name keeps it, but still counts towards the numbering
        // of later ones.
        if (b->style() != TwwNavButton::nbsCustom || b->objectName().isEmpty())
            b->setObjectName(n == 0 ? base : base + QString::number(n + 1));
    }
}

void TwwDBNavigator::sizeButtons()
{
    // Buttons sized to the bar: equal widths filling it.
    for (TwwNavButton *b : std::as_const(m_buttons)) {
        b->setSizePolicy(m_autosize == asSizeNavButtons ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                         QSizePolicy::Expanding);
        b->setMinimumSize(22, 22);
    }
}

void TwwDBNavigator::updateButtons()
{
    // A data source that is unset, destroyed or inactive counts as no data set, and every
    // non-custom button is disabled.
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    const bool active = ds != nullptr;
    const bool editing = active && ds->isEditing();
    const bool canModify = active && ds->canModify();
    const int recNo = active ? ds->recNo() : -1;
    const int count = active ? ds->recordCount() : 0;
    // Example: on row 1 of 3, back is false and forward is true; on row 3 of 3 the reverse holds.
    // A row number below 1 enables neither.
    const bool back = active && recNo > 1;
    const bool forward = active && recNo >= 1 && recNo < count;
    for (TwwNavButton *b : std::as_const(m_buttons)) {
        bool on = false;
        switch (b->style()) {
        case TwwNavButton::nbsFirst:
        case TwwNavButton::nbsPriorPage:
        case TwwNavButton::nbsPrior:
            on = back;
            break;
        case TwwNavButton::nbsNext:
        case TwwNavButton::nbsNextPage:
        case TwwNavButton::nbsLast:
            on = forward;
            break;
        case TwwNavButton::nbsInsert:
            on = canModify;
            break;
        case TwwNavButton::nbsDelete:
            on = canModify && count > 0;
            break;
        case TwwNavButton::nbsEdit:
            on = canModify && !editing && count > 0;
            break;
        case TwwNavButton::nbsPost:
        case TwwNavButton::nbsCancel:
            on = editing;
            break;
        case TwwNavButton::nbsRefresh:
            on = active && !editing;
            break;
        case TwwNavButton::nbsFilterDialog:
        case TwwNavButton::nbsLocateDialog:
        case TwwNavButton::nbsRecordViewDialog:
            on = active;
            break;
        case TwwNavButton::nbsSaveBookmark:
            // Saving a bookmark needs a current row.
            on = active && recNo >= 1;
            break;
        case TwwNavButton::nbsRestoreBookmark:
            on = active && ds->bookmarkValid(m_savedBookmark);
            break;
        case TwwNavButton::nbsCustom:
            // A custom button's enabled state is left as the host set it.
            continue;  // the host's
        }
        b->setEnabled(on);
    }
}

void TwwDBNavigator::fail(const QString &text)
{
    if (!text.isEmpty())
        DbMessage::error(text);
}

void TwwDBNavigator::buttonClicked(TwwNavButton::Style style)
{
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    // Clicks with no active data set do nothing. Custom buttons act only through the clicked
    // signal.
    if (!ds || style == TwwNavButton::nbsCustom)
        return;
    bool ok = true;
    switch (style) {
    case TwwNavButton::nbsFirst:
        ok = ds->first();
        break;
    case TwwNavButton::nbsPriorPage:
        // ok reflects only the browse-mode check. The comma expression discards moveBy's result,
        // and pageSize is never below 1.
        ok = ds->checkBrowseMode() && (ds->moveBy(-m_pageSize), true);
        break;
    case TwwNavButton::nbsPrior:
        ok = ds->prior();
        break;
    case TwwNavButton::nbsNext:
        ok = ds->next();
        break;
    case TwwNavButton::nbsNextPage:
        ok = ds->checkBrowseMode() && (ds->moveBy(m_pageSize), true);
        break;
    case TwwNavButton::nbsLast:
        ok = ds->last();
        break;
    case TwwNavButton::nbsInsert:
        ok = ds->insert();
        break;
    case TwwNavButton::nbsDelete:
        // If the user declines the confirmation, the method returns before the error check and
        // before updateButtons.
        if (m_confirmDelete
            && !DbMessage::confirm(QStringLiteral("Delete record?")))
            return;
        ok = ds->deleteRecord();
        break;
    case TwwNavButton::nbsEdit:
        ok = ds->edit();
        break;
    case TwwNavButton::nbsPost:
        ok = ds->post();
        break;
    case TwwNavButton::nbsCancel:
        ok = ds->cancel();
        break;
    case TwwNavButton::nbsRefresh:
        ok = ds->refresh();
        break;
    case TwwNavButton::nbsFilterDialog: {
        // When no shared dialog is set, a local one bound to this source is used and destroyed
        // when the case ends. A shared dialog keeps its own data source.
        TwwFilterDialog own;
        TwwFilterDialog *d = m_filterDialog ? m_filterDialog.data() : &own;
        if (!m_filterDialog)
            own.setDataSource(m_source);
        d->execute();
        break;
    }
    case TwwNavButton::nbsLocateDialog: {
        TwwLocateDialog own;
        TwwLocateDialog *d = m_locateDialog ? m_locateDialog.data() : &own;
        if (!m_locateDialog)
            own.setDataSource(m_source);
        d->execute();
        break;
    }
    case TwwNavButton::nbsRecordViewDialog: {
        TwwRecordViewDialog own;
        TwwRecordViewDialog *d = m_recordViewDialog ? m_recordViewDialog.data() : &own;
        if (!m_recordViewDialog)
            own.setDataSource(m_source);
        d->execute();
        break;
    }
    case TwwNavButton::nbsSaveBookmark:
        // Saving a bookmark cannot fail here, so ok stays true.
        m_savedBookmark = ds->bookmark();
        break;
    case TwwNavButton::nbsRestoreBookmark:
        ok = ds->gotoBookmark(m_savedBookmark);
        break;
    case TwwNavButton::nbsCustom:
        break;
    }
    // fail shows nothing for an empty error text.
    if (!ok)
        fail(ds->errorText());
    updateButtons();
}
