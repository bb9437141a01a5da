#pragma once

#include "twwrecordviewdialog.h"
#include "twwfilterdialog.h"

#include "twwlocatedialog.h"

#include "tdatasource.h"

#include "twwnavbutton.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QHBoxLayout;

// The data navigator: a bar of buttons that move through, edit, post,
// cancel, refresh, filter and search the data set of its data source. The
// buttons are enabled by the data set's state; custom buttons are the
// host's. A new navigator has the fourteen standard buttons; each button is
// named after the navigator and its style ("wwDBNavigator1First").
class TwwDBNavigator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(bool ShowHint READ showHint WRITE setShowHint)
    Q_PROPERTY(bool Flat READ isFlat WRITE setFlat)
    Q_PROPERTY(AutosizeStyle AutosizeStyle READ autosizeStyle WRITE setAutosizeStyle)
    Q_PROPERTY(int RepeatInitialDelay READ repeatInitialDelay WRITE setRepeatInitialDelay)
    Q_PROPERTY(int RepeatInterval READ repeatInterval WRITE setRepeatInterval)
    Q_PROPERTY(int PageSize READ pageSize WRITE setPageSize)
    Q_PROPERTY(bool ConfirmDelete READ confirmDelete WRITE setConfirmDelete)
    Q_PROPERTY(TwwLocateDialog *LocateDialog READ locateDialog WRITE setLocateDialog)
    Q_PROPERTY(TwwFilterDialog *FilterDialog READ filterDialog WRITE setFilterDialog)
    Q_PROPERTY(TwwRecordViewDialog *RecordViewDialog READ recordViewDialog WRITE setRecordViewDialog)

public:
    enum AutosizeStyle { asNone, asSizeNavButtons };
    Q_ENUM(AutosizeStyle)

    explicit TwwDBNavigator(QWidget *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source);
    bool showHint() const { return m_showHint; }
    void setShowHint(bool on);
    bool isFlat() const { return m_flat; }
    void setFlat(bool on);
    AutosizeStyle autosizeStyle() const { return m_autosize; }
    void setAutosizeStyle(AutosizeStyle style);
    int repeatInitialDelay() const { return m_initialDelay; }
    void setRepeatInitialDelay(int ms);
    int repeatInterval() const { return m_interval; }
    void setRepeatInterval(int ms);
    int pageSize() const { return m_pageSize; }
    void setPageSize(int rows) { m_pageSize = std::max(1, rows); }
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    TwwLocateDialog *locateDialog() const { return m_locateDialog; }
    void setLocateDialog(TwwLocateDialog *dialog) { m_locateDialog = dialog; }
    TwwFilterDialog *filterDialog() const { return m_filterDialog; }
    void setFilterDialog(TwwFilterDialog *dialog) { m_filterDialog = dialog; }
    TwwRecordViewDialog *recordViewDialog() const { return m_recordViewDialog; }
    void setRecordViewDialog(TwwRecordViewDialog *dialog) { m_recordViewDialog = dialog; }

    // The buttons in order.
    QList<TwwNavButton *> buttons() const { return m_buttons; }
    // The first button of a style (nullptr when absent).
    TwwNavButton *button(TwwNavButton::Style style) const;
    // Adds a button at the end; a custom one takes the hint and glyph given.
    TwwNavButton *addButton(TwwNavButton::Style style, const QString &hint = {}, const QIcon &glyph = {});
    void removeButton(TwwNavButton *button);
    // Replaces the buttons by these styles, in order.
    void setButtonStyles(const QList<TwwNavButton::Style> &styles);
    static QList<TwwNavButton::Style> standardStyles();

    // What a button does (also for tests and the host).
    void buttonClicked(TwwNavButton::Style style);
    // Enables the buttons by the data set's state.
    void updateButtons();

signals:
    // Any button's click, after its action (custom buttons: only this).
    void clicked(TwwNavButton *button);

private:
    void nameButtons();
    void sizeButtons();
    void fail(const QString &text);

    QPointer<TDataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QHBoxLayout *m_layout;
    QList<TwwNavButton *> m_buttons;
    QPointer<TwwLocateDialog> m_locateDialog;
    QPointer<TwwFilterDialog> m_filterDialog;
    QPointer<TwwRecordViewDialog> m_recordViewDialog;
    QVariant m_savedBookmark;
    AutosizeStyle m_autosize = asSizeNavButtons;
    int m_initialDelay = 500;
    int m_interval = 100;
    int m_pageSize = 10;
    bool m_showHint = true;
    bool m_flat = true;
    bool m_confirmDelete = true;
};
