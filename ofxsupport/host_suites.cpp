#include "ofxsupport/host_suites.h"

#include <mutex>
#include <string>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/ofx_names.h"

namespace OFX::Private {
namespace {

std::mutex suites_mutex;
OfxHost* given_host = nullptr;
HostSuites fetched;

template <class SuiteT>
const SuiteT* fetch(OfxHost* host, const char* name, int version) {
    const void* suite = host->fetchSuite ? host->fetchSuite(host->host, name, version) : nullptr;
    if (!suite) {
        throw Exception::HostInadequate(std::string("host lacks the suite ") + name + " version " +
                                        std::to_string(version));
    }
    return static_cast<const SuiteT*>(suite);
}

}  // namespace

void set_host(OfxHost* host) {
    std::lock_guard lock(suites_mutex);
    given_host = host;
    fetched = HostSuites{};
}

HostSuites host_suites() {
    std::lock_guard lock(suites_mutex);
    if (!given_host) {
        throw Exception::HostInadequate("no host record was given to the plug-in");
    }
    if (fetched.host != given_host) {
        HostSuites suites;
        suites.host = given_host;
        suites.property = fetch<OfxPropertySuiteV1>(given_host, kOfxPropertySuite, 1);
        suites.image_effect = fetch<OfxImageEffectSuiteV1>(given_host, kOfxImageEffectSuite, 1);
        suites.parameter = fetch<OfxParameterSuiteV1>(given_host, kOfxParameterSuite, 1);
        if (given_host->fetchSuite) {
            suites.interact = static_cast<const OfxInteractSuiteV1*>(
                given_host->fetchSuite(given_host->host, kOfxInteractSuite, 1));
        }
        fetched = suites;
    }
    return fetched;
}

}  // namespace OFX::Private
