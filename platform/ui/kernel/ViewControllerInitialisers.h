#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

// Screens created by class name with one of their initialisers and its
// arguments, named as the screen names them ("initWithFromId:"), for classes
// whose set-up needs its arguments during creation. Plain creation by name
// (ViewController::createByName) asks such a class for "init".
namespace platform {

class ViewController;

class ViewControllerInitialisers {
public:
    // The factory answers none for an initialiser it does not have or for
    // arguments that do not fit it.
    using Factory = std::function<ViewController*(const QString& initialiser, const QVariantList& arguments)>;
    static void registerClass(const QString& name, Factory factory);
    // A class registered with a plain factory has only "init"; none for an
    // unknown class.
    static ViewController* createByName(const QString& name, const QString& initialiser,
                                        const QVariantList& arguments = {});
};

} // namespace platform
