/*
 * Plays a video file full screen through GStreamer, reached by the engine through qo3dPlayVideo
 * and qo3dIsVideoPlaying. playFullscreen checks the file, starts GStreamer once and ends any
 * playback already under way. It then builds a Playback whose open() prerolls a playbin pipeline
 * into an RGBA appsink, and adds it to the shell's loop. Each pump draws the newest decoded frame
 * letterboxed until the stream ends, an error comes, or a key, touch or click sets m_skip.
 * Playback::sm_current holds the one playing, and finish() deletes it and tells the observer.
 */
#include <pf/VideoPlayerImpl.h>
#include <pf/VideoPlayerObserver.h>
#include <pf/PlatformLoop.h>
#include <pf/iphone/ServiceEntries.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <lang/Debug.h>
#include <lang/Ptr.h>
#include <gst/gst.h>
#include <gst/app/gstappsink.h>
#include <SDL.h>
#include <sys/stat.h>
#include <algorithm>


namespace pf
{


namespace
{


/** Decoded frames come as bytes R, G, B, A, which is this format of the rendering context. */
const gr::SurfaceFormat::SurfaceFormatType FRAME_FORMAT = gr::SurfaceFormat::SURFACE_A8B8G8R8;

bool initGStreamer()
{
	// -1 means not tried, 0 failed and 1 ready, so gst_init_check runs at most once and a failure
	// is logged only the first time.
	static int s_ok = -1;
	if ( s_ok < 0 )
	{
		GError* error = nullptr;
		s_ok = gst_init_check( nullptr, nullptr, &error ) ? 1 : 0;
		if ( error )
		{
			lang::Debug::printf( "VideoPlayer: %s\n", error->message );
			g_error_free( error );
		}
	}
	return s_ok == 1;
}

bool isRegularFile( const lang::String& path )
{
	struct stat st;
	return stat( path.c_str(), &st ) == 0 && S_ISREG( st.st_mode );
}


/**
 * One playback: the decoding pipeline ends in a sink of RGBA frames, which
 * hands them out at the clip's own pace; each pass of the shell's loop draws
 * the newest one full screen.
 */
class Playback final :
	public PlatformLoop::Client
{
public:
	Playback( VideoPlayerObserver* observer ) :
		m_observer( observer ),
		m_pipeline( nullptr ),
		m_sink( nullptr ),
		m_frame( nullptr ),
		m_width( 0 ),
		m_height( 0 ),
		m_skip( false )
	{
	}

	~Playback()
	{
		// The event watch holds this pointer, so it goes first, before a later key press could
		// reach a deleted Playback.
		SDL_DelEventWatch( watchEvents, this );
		if ( m_frame )
			gst_sample_unref( m_frame );
		if ( m_pipeline )
		{
			// The pipeline is brought to the NULL state before its reference is dropped, as
			// GStreamer needs to stop its streaming.
			gst_element_set_state( m_pipeline, GST_STATE_NULL );
			gst_object_unref( m_pipeline );
		}
	}

	Playback( const Playback& ) = delete;
	Playback& operator=( const Playback& ) = delete;

	/** Opens the file and waits for its first frame; false when it has none. */
	bool open( const lang::String& path )
	{
		gchar* uri = gst_filename_to_uri( path.c_str(), nullptr );
		if ( !uri )
			return false;
		m_pipeline = gst_element_factory_make( "playbin", nullptr );
		GstElement* sink = gst_element_factory_make( "appsink", nullptr );
		// playbin starts with a floating reference, and ref_sink makes it owned, so the
		// destructor's unref balances it.
		if ( m_pipeline )
			gst_object_ref_sink( m_pipeline );
		if ( !m_pipeline || !sink )
		{
			g_free( uri );
			if ( sink )
				gst_object_unref( gst_object_ref_sink(sink) );
			lang::Debug::printf( "VideoPlayer: the decoder is not installed\n" );
			return false;
		}

		GstCaps* caps = gst_caps_new_simple( "video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr );
		// sync paces the frames by the clip's clock. With max-buffers 2 and drop, a slow loop
		// loses older frames rather than stalling the decoder.
		g_object_set( sink, "caps", caps, "sync", TRUE, "max-buffers", 2, "drop", TRUE, nullptr );
		gst_caps_unref( caps );
		// the pipeline takes the sink over
		g_object_set( m_pipeline, "uri", uri, "video-sink", sink, nullptr );
		m_sink = sink;
		g_free( uri );

		gst_element_set_state( m_pipeline, GST_STATE_PAUSED );
		GstState state = GST_STATE_NULL;
		// Pausing prerolls the first frame. The wait is startTimeout() in ms turned to ns, so 500
		// ms gives 500 × GST_MSECOND. ASYNC means the wait ran out first and counts as failure;
		// the caller then deletes this object, which tears the pipeline down.
		GstStateChangeReturn result = gst_element_get_state( m_pipeline, &state, nullptr,
			GstClockTime(VideoPlayerImpl::startTimeout()) * GST_MSECOND );
		if ( result == GST_STATE_CHANGE_FAILURE || result == GST_STATE_CHANGE_ASYNC )
		{
			traceError();
			return false;
		}

		gint videoStreams = 0;
		g_object_get( m_pipeline, "n-video", &videoStreams, nullptr );
		// Only a clip with a video stream has a frame to take, so an audio-only file fails here. A
		// timeout of 0 takes the preroll sample already held, and pump draws it first.
		m_frame = videoStreams > 0 ? gst_app_sink_try_pull_preroll( GST_APP_SINK(m_sink), 0 ) : nullptr;
		if ( !m_frame )
		{
			lang::Debug::printf( "VideoPlayer: %s holds no video\n", path.c_str() );
			return false;
		}

		if ( gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE )
		{
			traceError();
			return false;
		}
		// The watch is added last, after every step that can fail.
		SDL_AddEventWatch( watchEvents, this );
		return true;
	}

	/** Ends the playback and tells the observer; the observer is told only once. */
	void finish()
	{
		VideoPlayerObserver* observer = m_observer;
		m_observer = nullptr;
		PlatformLoop::remove( this );
		if ( sm_current == this )
			sm_current = nullptr;
		delete this;
		// The observer is told last, after this object has left the loop and sm_current, so an
		// observer that starts another video from the callback finds nothing playing.
		if ( observer )
			observer->videoPlayEnded();
	}

	bool pump( gr::Context* context ) override
	{
		if ( m_skip || ended() )
		{
			// After finish() this object is deleted, so nothing below may touch a member.
			finish();
			return false;
		}
		// Every sample ready now is drained and only the newest is kept, so a loop slower than the
		// clip shows the latest frame instead of falling behind.
		for ( GstSample* sample ; (sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink), 0)) != nullptr ; )
		{
			if ( m_frame )
				gst_sample_unref( m_frame );
			m_frame = sample;
		}
		// Without a context the frame waits for a later pass; once drawn it is released, so a pass
		// with no new sample draws nothing.
		if ( m_frame && context )
		{
			draw( context, m_frame );
			gst_sample_unref( m_frame );
			m_frame = nullptr;
		}
		return true;
	}

	static Playback*	sm_current;

private:
	VideoPlayerObserver*	m_observer;
	GstElement*				m_pipeline;
	GstElement*				m_sink;
	GstSample*				m_frame;
	lang::Ptr<gr::Image>	m_image;
	int						m_width;
	int						m_height;
	bool					m_skip;

	/** The player ends a video early with a key or a touch. */
	static int SDLCALL watchEvents( void* data, SDL_Event* event )
	{
		switch ( event->type )
		{
		case SDL_KEYDOWN:
		case SDL_FINGERDOWN:
		case SDL_MOUSEBUTTONDOWN:
			// Only a flag is set here; pump finishes the playback on its next pass.
			static_cast<Playback*>( data )->m_skip = true;
			break;
		default:
			break;
		}
		return 1;
	}

	/** True at the end of the stream or after an error. */
	bool ended()
	{
		GstBus* bus = gst_element_get_bus( m_pipeline );
		GstMessage* message = gst_bus_pop_filtered( bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR) );
		gst_object_unref( bus );
		if ( !message )
			return false;
		if ( GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR )
			traceMessage( message );
		gst_message_unref( message );
		return true;
	}

	void traceError()
	{
		GstBus* bus = gst_element_get_bus( m_pipeline );
		GstMessage* message = gst_bus_pop_filtered( bus, GST_MESSAGE_ERROR );
		gst_object_unref( bus );
		if ( message )
		{
			traceMessage( message );
			gst_message_unref( message );
		}
		else
		{
			lang::Debug::printf( "VideoPlayer: the video could not be started\n" );
		}
	}

	static void traceMessage( GstMessage* message )
	{
		GError* error = nullptr;
		gst_message_parse_error( message, &error, nullptr );
		lang::Debug::printf( "VideoPlayer: %s\n", error ? error->message : "decode error" );
		if ( error )
			g_error_free( error );
	}

	/** Uploads the frame and draws it as large as the screen allows, keeping its shape. */
	void draw( gr::Context* context, GstSample* sample )
	{
		GstCaps* caps = gst_sample_get_caps( sample );
		GstStructure* info = caps ? gst_caps_get_structure( caps, 0 ) : nullptr;
		int width = 0;
		int height = 0;
		GstBuffer* buffer = gst_sample_get_buffer( sample );
		if ( !info || !buffer || !gst_structure_get_int(info, "width", &width) ||
			!gst_structure_get_int(info, "height", &height) || width <= 0 || height <= 0 )
			return;

		GstMapInfo map;
		if ( !gst_buffer_map(buffer, &map, GST_MAP_READ) )
			return;
		const int pitch = width * 4;
		// RGBA takes 4 bytes a pixel with no row padding assumed, so a 1280-wide frame has a pitch
		// of 5120, and 720 rows need 3,686,400 bytes.
		if ( map.size >= size_t(pitch) * height )
			upload( context, map.data, pitch, width, height );
		gst_buffer_unmap( buffer, &map );

		// A 1280×720 frame on a 1024×768 screen scales by min(0.8, 1.0667) = 0.8, which draws it
		// 1024×576 at a y offset of 96.
		const float scale = std::min( float(context->width()) / width, float(context->height()) / height );
		const float w = width * scale;
		const float h = height * scale;
		context->beginScene();
		context->clear( 0xFF000000, true, true, false );
		m_image->draw( context, (context->width() - w) * 0.5f, (context->height() - h) * 0.5f, 0, 0, width, height, w, h );
		context->endScene();
		context->present();
	}

	void upload( gr::Context* context, const void* pixels, int pitch, int width, int height )
	{
		// The image is made again only when the frame size changes; m_width and m_height remember
		// the size it was made for.
		if ( !m_image || width != m_width || height != m_height )
		{
			m_image = context->createImage( width, height, 0, gr::SurfaceFormat(FRAME_FORMAT), nullptr );
			m_width = width;
			m_height = height;
		}
		m_image->blt( 0, 0, pixels, pitch, 0, width, height, gr::SurfaceFormat(FRAME_FORMAT), nullptr, gr::SurfaceFormat() );
	}
};

Playback* Playback::sm_current = nullptr;


} // namespace


static bool playFullscreen( const lang::String& path, VideoPlayerObserver* observer )
{
	if ( !isRegularFile(path) )
	{
		lang::Debug::printf( "VideoPlayer: %s does not exist\n", path.c_str() );
		return false;
	}
	if ( !initGStreamer() )
		return false;

	// one screen, one video: the one that plays ends first
	if ( Playback::sm_current )
		Playback::sm_current->finish();

	Playback* playback = new Playback( observer );
	if ( !playback->open(path) )
	{
		// A failed open never joined the loop or became current, so a plain delete undoes it, and
		// the observer is not told.
		delete playback;
		return false;
	}
	// sm_current is set only once open succeeds, so isPlaying stays false for a clip that could
	// not start.
	Playback::sm_current = playback;
	PlatformLoop::add( playback );
	return true;
}

static bool isPlaying()
{
	return Playback::sm_current != nullptr;
}


} // pf


bool qo3dPlayVideo( const lang::String& path, pf::VideoPlayerObserver* observer )
{
	return pf::playFullscreen( path, observer );
}

bool qo3dIsVideoPlaying()
{
	return pf::isPlaying();
}
