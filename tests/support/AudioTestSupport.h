#pragma once
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SoundWriter.h"
#include "host/audio/Audio.h"
#include "host/audio/SoundClip.h"
#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"
#include "support/TestApp.h"

namespace testing_support {

inline std::string readWholeText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A music player the way the game's scenes hold one: a source and a list of clips.
class Jukebox : public host::Behaviour {
public:
    host::Ref<host::SoundSource> audio;
    std::vector<host::SoundClip> soundtrack;

    static void describe(host::Fields<Jukebox>& f) {
        f.field("audio", &Jukebox::audio);
        f.field("soundtrack", &Jukebox::soundtrack);
    }
};

// A folder of sound files made for one test, used as an extra asset root.
class SoundFolder {
public:
    SoundFolder() {
        char pattern[] = "/tmp/pocket-sounds-XXXXXX";
        if (char* d = mkdtemp(pattern)) root_ = d;
        std::filesystem::create_directories(root_ + "/sounds");
    }
    ~SoundFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::string& root() const { return root_; }

    // A quiet sine of `seconds` at 22050 Hz, as "sounds/<name>.wav".
    void putWav(const std::string& name, double seconds) {
        const int rate = 22050;
        std::vector<float> s(static_cast<std::size_t>(std::llround(seconds * rate)));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * static_cast<float>(std::sin(i * 0.1));
        put(name + ".wav", sound::encodeWav(s, rate));
    }
    void putOgg(const std::string& name, double seconds) {
        const int rate = 22050;
        std::vector<float> s(static_cast<std::size_t>(std::llround(seconds * rate)));
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * static_cast<float>(std::sin(i * 0.1));
        put(name + ".ogg", sound::encodeOggVorbis(s, rate, 0.2f, 7));
    }
    // Any bytes, as "sounds/<file>" (the file name with its extension).
    void put(const std::string& file, const std::string& bytes) {
        std::ofstream(root_ + "/sounds/" + file, std::ios::binary) << bytes;
    }

private:
    std::string root_;
};

inline void registerAudioTestClasses(host::ClassRegistry& r) { r.add<Jukebox>("Jukebox"); }

// A test app that reads `folder` and has the audio service: silent, or on the sound
// device (the dummy driver in tests) when `openDevice` is set.
inline TestApp::Options audioOptions(const SoundFolder& folder, bool openDevice = false, int channels = 32) {
    TestApp::Options o;
    o.gameAssets = false;
    o.extraAssetRoots = {folder.root()};
    o.registerClasses = registerAudioTestClasses;
    o.setup = [openDevice, channels](host::App& app) {
        app.addService<host::Audio>(app, host::Audio::Options{.openDevice = openDevice, .channels = channels});
    };
    return o;
}

inline host::Audio& audioOf(TestApp& t) { return *t.app().service<host::Audio>(); }

}  // namespace testing_support
