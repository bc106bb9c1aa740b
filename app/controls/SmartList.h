#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QMimeData;
class QMouseEvent;

namespace zaltor {

class ImageList;

// The program's drop-down list: a text field with a list of entries that carry pictures. Typing
// can open the list and highlight the entry that matches the text; choosing an entry, or Enter
// in the field, asks the host (OnBeforeSelect) before the field shows the text. A dynamic list
// holds empty placeholders until the host fills it as it opens (OnBeforeExpand).
//
// An editable combo box (cboMain) whose line edit is the field (txtMain). Only the host's and
// the user's actions change the field: the combo's own habits of copying an entry into it are
// kept out.
class SmartList : public QWidget
{
    Q_OBJECT

public:
    explicit SmartList(QWidget *parent = nullptr);

    // Typing opens the list and highlights the entry that begins with the text; while none does,
    // the list stays closed.
    bool ExpandOnChange = false;
    // Enter in the field closes the list when the host kept the text.
    bool CollapseOnSelect = false;
    // AddItem keeps the entries in ascending order, without regard to case.
    bool Sorted = true;
    // Placeholders of a dynamic list.
    int DummyListSize = 10;
    // Kept for the host; they change nothing here.
    bool CollapseOnClick = true;
    bool DropFolder = false;
    bool ShowToolTips = true;

    // Whether the list is open. Opening raises OnBeforeExpand first, closing OnBeforeCollapse;
    // writing the current state does nothing.
    bool Expanded() const;
    void setExpanded(bool value);

    // The field's text. Writing it never opens the list and raises OnChange; the focus stays where
    // the user put it.
    QString Text() const;
    void setText(const QString &text);
    // Whether the field accepts drops, reported as OLEDragOver and OLEDragDrop.
    bool OLEDropEnabled() const;
    void setOLEDropEnabled(bool value);
    // Where the entries' pictures come from; not owned, may be nothing.
    ImageList *Images() const { return m_images; }
    void setImages(ImageList *images) { m_images = images; }
    bool DynamicList() const { return m_dynamicList; }
    // True fills the placeholders at once.
    void setDynamicList(bool value);
    bool Locked() const;
    void setLocked(bool value);
    // The width of the open list, at least the control's.
    int DroppedWidth() const;
    void setDroppedWidth(int pixels);

    // Adds an entry with the picture of imageKey; returns its position.
    int AddItem(const QString &text, const QString &imageKey = QString());
    // The entries.
    int ItemCount() const;
    QString ItemText(int index) const;
    QString ItemImageKey(int index) const;
    void ClearItems();

    QLineEdit *txtMain() const;
    QComboBox *cboMain() const;

    QSize sizeHint() const override;

signals:
    // The field's text changed, by the user, the host or the control.
    void OnChange();
    // A text is about to be taken: an entry chosen (click, Enter in the list) or Enter in the
    // field. The host may change *text; the field then shows it.
    void OnBeforeSelect(QString *text);
    void OnBeforeExpand();
    void OnBeforeCollapse();
    // Something is dragged over the field: the host sets *effect (nothing accepts no drop).
    void OLEDragOver(const QMimeData *data, Qt::DropAction *effect);
    void OLEDragDrop(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Combo;
    friend class Combo;

    void textChanged();
    void updateToolTip();
    // Opens the list after OnBeforeExpand and highlights the matching entry.
    void open();
    // Opens the list while typing, when an entry begins with the text; else closes it.
    void openOnMatch();
    void popupShowing();
    void popupShown();
    void popupHidden();
    void enterInField();
    void choose(int index);
    void fillPlaceholders();
    // Sets the field under the updating flag.
    void setFieldText(const QString &text);
    // Runs a change of the entries without letting the combo copy an entry into the field.
    template <typename Change> void changeEntries(Change change);
    bool keyInField(QKeyEvent *event);
    bool keyInList(QKeyEvent *event);
    bool dragOnField(QEvent *event);
    // A press while the list is open: one on another control closes the list and goes on to that
    // control; true when it was taken here.
    bool pressOutsideList(QMouseEvent *event);

    Combo *m_combo;
    ImageList *m_images = nullptr;
    bool m_dynamicList = false;
    int m_droppedWidth = 0;
    // The control itself changes the field or the list; the field's reactions stay away.
    bool m_updating = false;
    // The list opens on the control's behalf, which raised OnBeforeExpand already.
    bool m_opening = false;
    // Arrow keys moved the highlight since the list opened or the text changed: Enter chooses it.
    bool m_browsing = false;
};

} // namespace zaltor
