// The yardstick for the game's start-up: the least a program can do that starts the same
// libraries the way the game does and shows one frame. Headless (the default) it starts
// what a headless run of the game starts: the timer, the image, mixer and font libraries,
// no sound device, and a software renderer on a 1280 x 720 picture. With --window it opens
// a window with the best renderer and the sound device as the game opens them.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    Uint32 subsystems = SDL_INIT_TIMER;
    if (window) subsystems |= SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(subsystems) != 0) {
        std::fprintf(stderr, "bare-start: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    SDL_Window* w = nullptr;
    SDL_Surface* offscreen = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool sound = false;
    if (window) {
        w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (w) renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
        // The game's sound: 44.1 kHz stereo, a short buffer, 32 effect channels.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
            sound = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
            if (sound) Mix_AllocateChannels(32);
        }
    } else {
        offscreen = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        if (offscreen) renderer = SDL_CreateSoftwareRenderer(offscreen);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare-start: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 20, 16, 28, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);

    SDL_DestroyRenderer(renderer);
    if (offscreen) SDL_FreeSurface(offscreen);
    if (w) SDL_DestroyWindow(w);
    if (sound) Mix_CloseAudio();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
