#pragma once

#include <QPointer>
#include <QString>

namespace platform {
class ImageView;
class TableView;
}

// The picture of an empty notice list (favourites, the senders of a type):
// inside the table, as wide as it and 1.608 times as high as wide, in front
// while the list is empty and hidden otherwise. Made on first use into
// `picture`, named `name` for screen readers.
void showEmptyListPicture(platform::TableView* table, QPointer<platform::ImageView>& picture, bool empty,
                          const QString& name);
