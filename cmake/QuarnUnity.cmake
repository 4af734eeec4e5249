# The files that a unity build (QUARN_UNITY, cmake/QuarnCommon.cmake)
# compiles on their own, per target: each defines a file-local name (a
# static function or constant, a name in an unnamed namespace, a macro) that
# another file of the same target defines differently, or includes a header
# that declares a function another header of the target declares otherwise.
# Included at the end of the top-level CMakeLists.txt, once every target
# exists; paths are relative to the source root.

# quarn_unity_skip(<target> <file>...): <file>s of <target> stay out of its
# batches. Targets this build does not make (benchmarks, fuzzers) are passed
# over.
function(quarn_unity_skip target)
  if(NOT TARGET ${target})
    return()
  endif()
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# quarn_unity_off(<target>...): targets whose files clash so widely that each
# is compiled on its own.
function(quarn_unity_off)
  foreach(target ${ARGN})
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
endfunction()

if(NOT QUARN_UNITY)
  return()
endif()

quarn_unity_skip(quarn_core
  Engine/archive/dvarebuild.cpp        # Put32
  Engine/bitmap/tgafile.cpp            # U32
  Engine/collision/primitives.cpp      # Cross
  Engine/collision/sweep.cpp           # Dot, Sub, Cross
  Engine/decal/decal.cpp               # Dot, Cross
  Engine/sprite/sprite.cpp             # kTemplateU, kTemplateV
  Engine/waypoint/pointdummy.cpp       # Read
  game/console/processcommand.cpp      # kMotionOnce
  game/console/rendercommands.cpp      # ReadColour
  game/equipment/barricade.cpp         # OPT_VA_START: optcharges.h against optuse.h,
  game/equipment/mine.cpp              #   which the other equipment files include
  game/equipment/droppedoption.cpp
  game/equipment/optcharges.cpp
  game/equipment/placedoption.cpp
  game/equipment/repairstation.cpp
  game/equipment/timebomb.cpp
  game/equipment/web.cpp
  game/equipment/registry.cpp          # ReplaceText
  game/settings/optionitem.cpp         # Side
  game/weapon/machinegun.cpp           # kHoleAnimation
  game/world/missionservices.cpp       # GUI_NextDialog (event/services.h against gui/framework/gui.h)
  game/world/scriptservices.cpp        # GUI_NextDialog
)
quarn_unity_skip(netquarn_core
  net/game/ccmessage.cpp               # RED
  # clang reports a class's unused private field when one translation unit
  # defines all its member functions: never all of them in one batch.
  net/game/lan/gamelist.cpp            # CGameListManager
  net/game/lobby/lobbyupkeep.cpp       # QUARN_CLT
  # gcc checks snprintf's bounds after inlining: in a batch with the rule
  # client it sees the world's 256-byte notice filled from a 512-byte text.
  net/game/rules/ruleworld_net.cpp
)
quarn_unity_skip(gui_core
  gui/screens/optionbox.cpp            # kBoxes
)
quarn_unity_skip(engine_archive_test
  tests/Engine/archive/dva_damaged_test.cpp  # Capture
)
quarn_unity_skip(engine_render_test
  tests/Engine/render/recorded_test.cpp      # kARGB
)
quarn_unity_skip(event_test
  tests/event/runtime_test.cpp               # kHead
)
quarn_unity_skip(game_world_test
  tests/game/world/robot_test.cpp            # Frame
)
# The data generator's files share many short helper names (Put, U32, Rgb,
# Glow, kBlendOne, kPi...).
quarn_unity_off(quarn_datagen_lib)

# Library files whose functions some test programs define themselves (test
# doubles of the program, the GUI or the network library): each stays an
# archive member of its own, so that a test program that defines its own
# version never pulls the library's copy in beside it for another function
# of the same batch. Beside each file: the test programs that replace it and
# what they replace.
quarn_unity_skip(quarn_core
  Engine/sound/soundbgm.cpp            # event_test, event_campaign_test: PlayMainBGM, PlayCharacterBGM, StopBGM
  game/console/processcommand.cpp      # event_test, event_campaign_test, game_shell_test: ProcessCommand
  game/world/findcharacter.cpp         # event_test, event_campaign_test: FindCharacterByName
  game/world/scene.cpp                 # game_shell_test: RenderScene, ProcessAllCharacters and the scene's other entry points
  # game_shell_test links the program's library without the GUI and defines
  # the GUI functions it calls, all but the script message the console
  # commands print with: files that call it stay out of the batches that the
  # test's effects and controls pull in.
  game/console/charcommands.cpp
  game/console/debugcommands.cpp
)
quarn_unity_skip(gui_core
  gui/framework/dialognav.cpp          # event_test, event_campaign_test: GUI_NextDialog, GUI_PrevDialog, GUI_PumpDialog
  gui/framework/dialogapi.cpp          # event_test, event_campaign_test: GUI_CreateDialog, GUI_DestroyDialog and the rest
  gui/screens/chatrouting.cpp          # event_ai_test, event_campaign_test, net_game_core_test: GUI_ChatMessage
  gui/screens/itemmessage.cpp          # game_equipment_ea_test: GUI_EventMessage2
  gui/screens/itemstate.cpp            # game_equipment_ea_test: GUI_SetItemState
  gui/screens/objectivetext.cpp        # event_campaign_test: GUI_NextString
  gui/screens/scriptmessage.cpp        # event_test, event_ai_test, event_campaign_test, game_console_test, event_bench: GUI_ScriptMessage, GUI_ShowScriptPanel
  gui/screens/timermessage.cpp         # event_campaign_test: GUI_TimerMessage
)
quarn_unity_skip(netquarn_core
  net/game/clientframe.cpp             # game_shell_test: Client_Read, Client_Write
  net/game/clientrequest.cpp           # game_shell_test: Client_RequestTextMsg
  net/game/knockback.cpp               # game_objhandler_test: NET_Effect_KnockBack
  net/game/lossrate.cpp                # game_console_test: SetNetClientLossRate, SetNetServerLossRate
  net/game/netdebug.cpp                # game_console_test: NET_DebugOne, NET_DebugTwo
  net/game/netframe.cpp                # game_shell_test: NET_BeginFrame, NET_EndFrame
  net/game/netinit.cpp                 # event_test, event_campaign_test: NET_Init
  net/game/netrelease.cpp              # game_shell_test: NET_Release
  net/game/screenmsg.cpp               # game_console_test: ScreenMsg
  net/game/serverbots.cpp              # game_console_test: Server_AddBot, Server_RemoveBot
  net/game/serverframe.cpp             # game_shell_test: Server_Frame
)

# The library files the patch programs (patch/: refolio, kestrane) link.
# Those programs travel alone and must need no library of the game: each
# pulls only these archive members, none of which calls the process log or
# the sound, video or network code. In a batch any of them would bring its
# neighbours in, and with them libquarn_tavrix.so and the rest of the game.
# The patch tests run copies of the programs in folders of their own, which
# finds it out.
quarn_unity_skip(quarn_core
  Engine/archive/dvaedit.cpp
  Engine/archive/dvalog.cpp
  Engine/archive/dvamanager.cpp
  Engine/archive/dvanode.cpp
  Engine/archive/dvapath.cpp
  Engine/archive/dvastream.cpp
  Engine/text/gdi.cpp                  # the release notes' canvas
)
quarn_unity_skip(quarn_platform
  platform/files/fileio.cpp
  platform/files/fs.cpp
  platform/files/profile.cpp
  platform/files/registry.cpp
  platform/system/process.cpp
  platform/window/msgbox.cpp
  platform/window/msgboxsdl.cpp
  platform/window/windowlost.cpp     # the X library's macros (None, Bool, Status)
)
