/*
 * Shows the current row of a data source in a modal window and reports whether it was closed with
 * OK. The dialog is built fresh on each run: a navigator limited to the chosen buttons, a
 * record-view panel for the field-list and control-type lines, and OK and Cancel. OK first has the
 * panel commit the focused editor, then posts any pending edit, and stays open when either is
 * refused. Cancel, or closing the window, cancels an edit still pending on the data set, which is
 * fetched again afterwards in case the source closed meanwhile.
 */
#include "twwrecordviewdialog.h"

#include "adodataset.h"
#include "dbmessage.h"
#include "modalrunner.h"
#include "tdatasource.h"
#include "twwdbnavigator.h"
#include "twwrecordviewpanel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The default shows every button except refresh and filter.
TwwRecordViewDialog::TwwRecordViewDialog(QObject *parent)
    : QObject(parent)
    , m_buttons(nbFirst | nbPrior | nbNext | nbLast | nbInsert | nbDelete | nbEdit | nbPost | nbCancel | nbPriorPage
                | nbNextPage | nbSaveBookmark | nbRestoreBookmark | nbLocate)
{
}

// The table fixes the bar's left-to-right order, which differs from the flag values: the page
// buttons sit beside prior and next. For example, nbNext|nbFirst gives {nbsFirst, nbsNext}.
QList<TwwNavButton::Style> TwwRecordViewDialog::navigatorStyles() const
{
    using B = TwwNavButton;
    static const QList<QPair<NavButton, B::Style>> order = {
        {nbFirst, B::nbsFirst},       {nbPriorPage, B::nbsPriorPage},   {nbPrior, B::nbsPrior},
        {nbNext, B::nbsNext},         {nbNextPage, B::nbsNextPage},     {nbLast, B::nbsLast},
        {nbInsert, B::nbsInsert},     {nbDelete, B::nbsDelete},         {nbEdit, B::nbsEdit},
        {nbPost, B::nbsPost},         {nbCancel, B::nbsCancel},         {nbRefresh, B::nbsRefresh},
        {nbSaveBookmark, B::nbsSaveBookmark}, {nbRestoreBookmark, B::nbsRestoreBookmark},
        {nbFilter, B::nbsFilterDialog}, {nbLocate, B::nbsLocateDialog},
    };
    QList<B::Style> out;
    for (const auto &o : order)
        if (m_buttons.testFlag(o.first))
            out.append(o.second);
    return out;
}

bool TwwRecordViewDialog::execute()
{
    // No data source, or one not active, means no window is shown at all.
    AdoDataSet *ds = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ds)
        return false;
    // The dialog parents to the owner only when the owner is a widget; otherwise it is a top-level
    // window.
    QDialog dialog(qobject_cast<QWidget *>(parent()));
    dialog.setObjectName(QStringLiteral("RecordViewForm"));
    dialog.setWindowTitle(m_caption);
    auto *layout = new QVBoxLayout(&dialog);

    auto *navigator = new TwwDBNavigator(&dialog);
    navigator->setObjectName(QStringLiteral("RecordViewNavigator"));
    navigator->setButtonStyles(navigatorStyles());
    navigator->setFlat(m_flat);
    navigator->setAutosizeStyle(TwwDBNavigator::asNone);
    navigator->setDataSource(m_source);
    layout->addWidget(navigator, 0, Qt::AlignLeft);

    auto *panel = new TwwRecordViewPanel(&dialog);
    panel->setObjectName(QStringLiteral("RecordViewPanel"));
    // Custom editors named in control-type lines are looked up among the owner's children.
    panel->setEditorOwner(parent());
    panel->setSelected(m_selected);
    panel->setControlType(m_controlType);
    panel->setDataSource(m_source);
    layout->addWidget(panel, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, panel, ds] {
        // The editor being typed in gives its text to the field first.
        if (!panel->commitEditors())
            return;
        // Only a row being edited or inserted is posted; a refused post shows the data set's error
        // and keeps the window open.
        if (ds->isEditing() && !ds->post()) {
            DbMessage::error(ds->errorText());
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Room for every editor when the screen allows it.
    const QSize content = panel->widget()->sizeHint();
    const QRect screen = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Width is the widest of the editors plus margin, the navigator plus margin, or 320, and both
    // sides are clamped to the screen. With editors 500x600, navigator 400x30, buttons 30 high on
    // a 1024x768 screen: width max(540, 424, 320) = 540, height 600+30+30+48 = 708, clamped to
    // 768-80 = 688.
    const int width = std::max({content.width() + 40, navigator->sizeHint().width() + 24, 320});
    const int height = content.height() + navigator->sizeHint().height() + buttons->sizeHint().height() + 48;
    dialog.resize(std::min(width, screen.width() - 40), std::min(height, screen.height() - 80));
    // Any nonzero left or top places the window there; only 0, 0 centres it.
    if (m_left != 0 || m_top != 0) {
        dialog.move(m_left, m_top);
    } else {
        // Centred on the screen, not over the owner (which may be hidden).
        QRect frame(QPoint(), dialog.size());
        frame.moveCenter(screen.center());
        dialog.move(frame.topLeft());
    }

    emit initDialog(&dialog);
    // The handler is copied first, so the call runs even if the stored handler is replaced while
    // it runs.
    const InitDialog handler = m_onInitDialog;
    if (handler)
        handler(dialog);
    const bool ok = ModalRunner::exec(&dialog) == QDialog::Accepted;
    // The source is read again, as it may have been closed or cleared while the window was open.
    AdoDataSet *still = m_source && m_source->isActive() ? m_source->dataSet() : nullptr;
    if (!ok && still && still->isEditing())
        still->cancel();
    return ok;
}
