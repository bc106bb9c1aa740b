#pragma once

#include "contract/iPC.h"

#include <cstring>

// Every plug-in module exports one factory under this name. It is asked for a class by the part of
// the registered class name after the dot ("Connection" of "ZaltorFS.Connection") and returns a new
// object, or nullptr for a class it does not have.
#define ZALTOR_PLUGIN_FACTORY_SYMBOL "zaltorCreateObject"

namespace zaltor {
using PluginFactoryFunction = iPC *(*)(const char *className);
}

// Defines the module's factory for its connection class.
#define ZALTOR_PLUGIN_FACTORY(ConnectionType)                                                      \
    extern "C" __attribute__((visibility("default"))) zaltor::iPC *zaltorCreateObject(const char *className) \
    {                                                                                              \
        return std::strcmp(className, "Connection") == 0 ? new ConnectionType : nullptr;           \
    }
