// A minimal plug-in module for the engine's loader tests.
#include "contract/PluginFactory.h"
#include "contract/cPluginInterface.h"

namespace {

// A plug-in that does no I/O: its only state is the host, the location as the host rewrote it, and
// a connected flag that Connect and Disconnect set.
class TestConnection : public zaltor::iPC
{
public:
    TestConnection()
    {
        m_properties.Name = QStringLiteral(ZALTOR_TEST_PLUGIN_NAME);
        m_properties.Compatible = QStringLiteral("TST");
        m_properties.BufferSize = 4096;
    }

    zaltor::cPluginProperties &Properties() override { return m_properties; }
    QString InitialLocation() const override { return m_initialLocation; }
    QString Location() const override { return m_location; }
    // section with -1 takes the text after the last slash: "/a/b" gives "b", "/a/" gives an empty
    // name, and a location with no slash is returned whole.
    QString LocationName() const override { return m_location.section(u'/', -1); }
    bool Connected() const override { return m_connected; }
    zaltor::cPluginInterface *PluginInterface() const override { return m_host; }

    void Init(zaltor::cPluginInterface *host, const QString &id, const QString &initialLocation) override
    {
        m_host = host;
        m_initialLocation = initialLocation;
        // The host is asked only for a non-empty location, so an empty one stays empty without
        // calling it.
        m_location = initialLocation.isEmpty() ? QString() : host->PreProcessInitialLocation(initialLocation);
        m_properties.ID = id;
    }

    // Connects unless the location asks it not to.
    bool Connect(qint32) override { return m_connected = !m_location.contains(QStringLiteral("refuse")); }
    void Disconnect() override { m_connected = false; }

private:
    zaltor::cPluginProperties m_properties;
    zaltor::cPluginInterface *m_host = nullptr;
    QString m_initialLocation, m_location;
    bool m_connected = false;
};

} // namespace

// Builds this module's plug-in factory for TestConnection through the contract's macro.
ZALTOR_PLUGIN_FACTORY(TestConnection)
