/*
 * Finds the tree widget behind a dialog's list among all widgets of the application and gives it a
 * delegate that overrides the height of its rows. The delegate keeps the unscaled height and
 * scales it at each size hint.
 */
#include "platform/list_row_height.h"

#include "platform/detail/state.h"

#include <QApplication>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace pavex::platform {

namespace {

class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(detail::Scaled(height_));
        return size;
    }

private:
    int height_;
};

}  // namespace

void SetListRowHeight(Dialog& dialog, int listId, int height)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* tree = qobject_cast<QTreeWidget*>(widget);
        if (tree == nullptr) {
            continue;
        }
        // The property holds the record's address as a number; a tree without it gives 0, which
        // the null test below rejects.
        auto* control = reinterpret_cast<detail::ControlRecord*>(
            tree->property("pavex.control").value<quintptr>());
        if (control != nullptr && control->dialog != nullptr && control->dialog->self == &dialog &&
            control->tmpl.id == listId && control->tmpl.kind == ControlKind::ListView) {
            // setItemDelegate takes no ownership, so the tree is made the delegate's parent and
            // deletes it.
            tree->setItemDelegate(new FixedRowDelegate(height, tree));
            tree->doItemsLayout();
            return;
        }
    }
}

}  // namespace pavex::platform
