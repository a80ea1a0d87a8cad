/* The browser's SDL 1.2 audio driver: SDL's mixed sound played through the page's Web Audio, pulled by the browser as it plays. */
/*
 * Built into Debian's SDL 1.2 source by the browser build (copied into
 * src/audio/webaudio/). A page has no threads here, so the device opens
 * without SDL's audio thread (OpenAudio answers 1): Web Audio's processor
 * asks for each buffer, and SDL's callback (SDL_mixer's) fills it there and
 * then. The context runs at the rate the game asks for, so SDL converts
 * nothing; a browser that will not take that rate (Safari's older
 * webkitAudioContext) opens it at its own, and SDL's audio is opened at that
 * rate instead, so the mixer converts. Browsers start sound only after a
 * gesture: the context is made at the page's first key, click or touch, and
 * resumed at any later one after the browser suspended it (iOS "interrupts"
 * it for a call or another app's sound). While the page is hidden the context
 * is suspended, so a tune in a background tab is silent and nothing is mixed.
 * A browser without a script processor keeps the game, silent.
 *
 * For the tests: when the page sets Module.recordSound = N before the game
 * starts, the first N mixed sample frames are kept in Module.soundRecord
 * (16-bit, interleaved), so that what the game mixed can be held against its
 * tune without a sound card.
 */
#include "SDL_config.h"

#include <emscripten.h>

#include "SDL_audio.h"
#include "../SDL_audio_c.h"
#include "../SDL_audiodev_c.h"
#include "../SDL_sysaudio.h"

/* The device, as SDL's drivers name it. */
#undef _THIS
#define _THIS SDL_AudioDevice *this

#define WEBAUDIO_DRIVER_NAME "webaudio"

struct SDL_PrivateAudioData {
	Uint8 *mixbuf;
	Uint32 mixlen;
	/* The format the device was opened with: SDL hands OpenAudio the
	   device's own record of it, which lives as long as the device. */
	const SDL_AudioSpec *format;
};

static SDL_AudioDevice *open_device;

/* One buffer of sound for the page: SDL's callback fills it, or silence while
   paused; the page reads it as 16-bit interleaved samples. */
EMSCRIPTEN_KEEPALIVE Uint8 *webaudio_mix(void)
{
	SDL_AudioDevice *audio = open_device;
	if (audio == NULL) {
		return NULL;
	}
	const SDL_AudioSpec *format = audio->hidden->format;
	SDL_memset(audio->hidden->mixbuf, format->silence, audio->hidden->mixlen);
	if (audio->enabled && !audio->paused) {
		SDL_mutexP(audio->mixer_lock);
		(*format->callback)(format->userdata, audio->hidden->mixbuf, (int)audio->hidden->mixlen);
		SDL_mutexV(audio->mixer_lock);
	}
	return audio->hidden->mixbuf;
}

/* Opens the page's sound; answers the rate SDL's audio is to run at, or 0. */
EM_JS(int, webaudio_open, (int rate, int channels, int frames), {
	var Context = (typeof AudioContext !== 'undefined') ? AudioContext : (typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null);
	if (Context === null) return 0;
	var audio = { context: null, node: null, failed: false };
	var record = Module['recordSound'] || 0;
	if (record > 0) Module['soundRecord'] = new Int16Array(record * channels);
	var recorded = 0;
	Module['soundMixed'] = 0;
	var process = function (e) {
		var at = Module['_webaudio_mix']();
		var out = e.outputBuffer;
		var n = out.length;
		var c, i;
		if (!at) {
			for (c = 0; c < channels; c++) out.getChannelData(c).fill(0);
			return;
		}
		Module['soundMixed'] += n;
		var samples = HEAP16.subarray(at >> 1, (at >> 1) + n * channels);
		for (c = 0; c < channels; c++) {
			var data = out.getChannelData(c);
			for (i = 0; i < n; i++) data[i] = samples[i * channels + c] / 32768;
		}
		if (recorded < record) {
			var take = Math.min(n, record - recorded);
			Module['soundRecord'].set(samples.subarray(0, take * channels), recorded * channels);
			recorded += take;
			Module['soundRecorded'] = recorded;
		}
	};
	// The context and its processor; a browser that refuses either leaves
	// the game silent.
	var start = function () {
		var context, node;
		try {
			context = new Context({ sampleRate: rate });
			node = context.createScriptProcessor(frames, 0, channels);
		} catch (e) {
			if (context) context.close();
			audio.failed = true;
			return false;
		}
		node.onaudioprocess = process;
		node.connect(context.destination);
		audio.context = context;
		audio.node = node;
		// The page and the tests see the music's context from now on.
		Module['webAudio'] = audio;
		return true;
	};
	// Sound may start only after a gesture: the first one makes the context
	// (making one can take the main thread for most of a second, and before
	// a gesture it could not play), and each one resumes a context that is
	// not running (suspended or interrupted by the browser), unless the page
	// is hidden.
	var resume = function () {
		if (document.hidden || audio.failed) return;
		if (audio.context === null && !start()) return;
		var state = audio.context.state;
		if (state === 'running' || state === 'closed') return;
		var started = audio.context.resume();
		if (started && started.catch) started.catch(function () {});
	};
	var visibility = function () {
		if (audio.context === null || audio.context.state === 'closed') return;
		if (document.hidden) {
			audio.context.suspend();
		} else {
			resume();
		}
	};
	audio.resume = resume;
	audio.visibility = visibility;
	['keydown', 'mousedown', 'touchend', 'pointerdown'].forEach(function (type) {
		document.addEventListener(type, resume, true);
	});
	document.addEventListener('visibilitychange', visibility);
	Module['webAudioDriver'] = audio;
	// A context that takes a rate plays at the rate asked for. Safari's older
	// webkitAudioContext takes none: it is made now, and SDL's audio is opened
	// at the rate it runs at.
	if (typeof AudioContext === 'undefined') {
		if (!start()) return 0;
		resume();
		return audio.context.sampleRate | 0;
	}
	return rate;
});

EM_JS(void, webaudio_close, (void), {
	var audio = Module['webAudioDriver'];
	if (!audio) return;
	['keydown', 'mousedown', 'touchend', 'pointerdown'].forEach(function (type) {
		document.removeEventListener(type, audio.resume, true);
	});
	document.removeEventListener('visibilitychange', audio.visibility);
	if (audio.context !== null) {
		audio.node.onaudioprocess = null;
		audio.node.disconnect();
		audio.context.close();
	}
	Module['webAudio'] = null;
	Module['webAudioDriver'] = null;
});

EM_JS(int, webaudio_present, (void), {
	return (typeof document !== 'undefined' &&
		(typeof AudioContext !== 'undefined' || typeof webkitAudioContext !== 'undefined')) ? 1 : 0;
});

static int WEBAUDIO_OpenAudio(_THIS, SDL_AudioSpec *wanted)
{
	int rate;
	/* 16-bit samples the way the page reads them; any rate and count of
	   channels the context takes. */
	wanted->format = AUDIO_S16SYS;
	if (wanted->channels > 2) {
		wanted->channels = 2;
	}
	SDL_CalculateAudioSpec(wanted);
	this->hidden->mixlen = wanted->size;
	this->hidden->format = wanted;
	this->hidden->mixbuf = (Uint8 *)SDL_malloc(wanted->size);
	if (this->hidden->mixbuf == NULL) {
		SDL_OutOfMemory();
		return -1;
	}
	rate = webaudio_open(wanted->freq, wanted->channels, wanted->samples);
	if (rate <= 0) {
		SDL_free(this->hidden->mixbuf);
		this->hidden->mixbuf = NULL;
		SDL_SetError("the page has no Web Audio");
		return -1;
	}
	/* The rate the context runs at is what SDL's mixer must make. */
	wanted->freq = rate;
	open_device = this;
	/* No audio thread: the page pulls the sound. */
	return 1;
}

static void WEBAUDIO_CloseAudio(_THIS)
{
	webaudio_close();
	open_device = NULL;
	SDL_free(this->hidden->mixbuf);
	this->hidden->mixbuf = NULL;
}

/* Never called without the audio thread; SDL still wants them. */
static void WEBAUDIO_WaitAudio(_THIS) { (void)this; }
static void WEBAUDIO_PlayAudio(_THIS) { (void)this; }
static Uint8 *WEBAUDIO_GetAudioBuf(_THIS) { return this->hidden->mixbuf; }

static int WEBAUDIO_Available(void)
{
	return webaudio_present();
}

static void WEBAUDIO_DeleteDevice(SDL_AudioDevice *device)
{
	SDL_free(device->hidden);
	SDL_free(device);
}

static SDL_AudioDevice *WEBAUDIO_CreateDevice(int devindex)
{
	SDL_AudioDevice *device = (SDL_AudioDevice *)SDL_calloc(1, sizeof(SDL_AudioDevice));
	(void)devindex;
	if (device == NULL) {
		SDL_OutOfMemory();
		return NULL;
	}
	device->hidden = (struct SDL_PrivateAudioData *)SDL_calloc(1, sizeof(struct SDL_PrivateAudioData));
	if (device->hidden == NULL) {
		SDL_free(device);
		SDL_OutOfMemory();
		return NULL;
	}
	device->OpenAudio = WEBAUDIO_OpenAudio;
	device->WaitAudio = WEBAUDIO_WaitAudio;
	device->PlayAudio = WEBAUDIO_PlayAudio;
	device->GetAudioBuf = WEBAUDIO_GetAudioBuf;
	device->CloseAudio = WEBAUDIO_CloseAudio;
	device->free = WEBAUDIO_DeleteDevice;
	return device;
}

AudioBootStrap WEBAUDIO_bootstrap = {
	WEBAUDIO_DRIVER_NAME, "the page's Web Audio (Noughts' browser driver)",
	WEBAUDIO_Available, WEBAUDIO_CreateDevice
};
