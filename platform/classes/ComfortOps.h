#pragma once
// What a back end's windows ask of the program about the comfort keys (F11,
// Ctrl with + - 0, M, and - +) and the size a window opens at. The
// program's entry fills it from its own options; until then (tests, a
// program without options) a window opens at factor 1, the keys change
// only the window and nothing is remembered.

// A window's measures against the display it opens on, in pixels.
struct TViewFit {
  int ClientWidth = 0, ClientHeight = 0;  // the picture area at factor 1
  int FrameWidth = 0, FrameHeight = 0;    // what the window's frame adds
  int UsableWidth = 0, UsableHeight = 0;  // the display less panels and docks
};

enum class TSoundKey { ToggleMute, Louder, Quieter };

// Ctrl with +, - or 0.
enum class TScaleStep { Larger, Smaller, Automatic };

// What a comfort key asks of the window it was pressed in.
enum class TComfortAction {
  None,
  ToggleFullscreen,
  Larger,
  Smaller,
  AutomaticSize,
  ToggleMute,
  Louder,
  Quieter
};

struct TComfortOps {
  // The factor a window opens at.
  int (*OpeningScale)(const TViewFit& fit);
  bool (*OpensFullscreen)();
  // The factor the window takes after the key; the program remembers it.
  int (*ChangeScale)(int current, TScaleStep step, const TViewFit& fit);
  void (*FullscreenChanged)(bool on);
  void (*SoundKeyPressed)(TSoundKey key);
  // The largest factor a window (not fullscreen) ever takes.
  int MaxWindowScale;
};

void SetComfortOps(const TComfortOps& ops);
const TComfortOps& GetComfortOps();
