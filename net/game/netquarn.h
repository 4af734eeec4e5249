// The game network library's face towards the game program and the GUI
// library: start and stop of the library and of one network game, the two
// calls that open and close every frame, the loader queue, the shared
// random numbers and spawn order, and the exported globals.
// Results: 1 success, 0 nothing done, -1 failure.
#pragma once

#include "platform/system/types.h"

class CLoader;
class CCharacterHandler;
struct CHARACTER;
class CC_Manager;
class CC_Client;
class CS_Manager;
class CNetGameRuleServer;
class CNetGameRuleClient;

extern bool NET_bInitialized;    // a network game is running
extern bool NET_bLocalGame;      // the running game is a LAN game
extern bool NET_bEnableGLMaker;  // the host announces the game on the LAN
extern CC_Manager* client_manager;
extern CC_Client* my_client;
extern CS_Manager* server_manager;
extern DWORD server_guid;
extern bool Client_Shutdown;  // end the network game at the end of the frame
extern CNetGameRuleServer* NET_GR_server;
extern CNetGameRuleClient* NET_GR_client;

// Once from the game's start-up: randomizer, port map, settings, game
// modes. 1.
int NET_GlobalInit();
int NET_GlobalRelease();
// Starts a network game: hosting (server true; address ignored) or joining
// the server at the dotted address. 0 when a game already runs; -1 when the
// server or the client could not start (everything it had started is
// released again and no game is marked running); else 1.
int NET_Init(bool server, char* address, bool localGame, bool enableGLMaker);
// Ends the running game and returns to the menu; 0 when none runs, -1
// when a release failed.
int NET_Release();
// The first and last calls of every game frame; 1.
int NET_BeginFrame();
int NET_EndFrame();
void NET_TimeSpent(int ms);
// Console debug helpers: a test sound at slot 0's character; nothing.
void NET_DebugOne();
void NET_DebugTwo();
// Whether this process handles the character's events itself: no game
// runs, or it is the character the player controls, or its AI drives it.
bool NET_IsLocalEvent(CHARACTER* character);
// Whether a game runs and the robot handler belongs to the local player's
// character, so what it does goes to the server.
bool NET_NeedSendToServer(CCharacterHandler* handler);
// A key newly pressed this frame, with no menu and no console open.
bool NET_IsNewKeyPressed();

// ---- Loader queue: one queued loader runs per frame ----
void NET_InitLoader();
void NET_AddLoader(CLoader* loader);
void NET_RemoveLoader(CLoader* loader);
void NET_ProcessLoading();
// True (and the loader leaves the finished list) when it has run.
bool NET_LoadingCompleted(CLoader* loader);
int NET_GetNumLoaders();
int NET_GetTotalNumLoaders();
// Deletes every loader still queued or finished (at the end of a game).
void NET_FreeLoaders();

// ---- Random numbers and spawn order ----
void NET_InitRandomizer(int range);
int NET_GetRandomInt();
int NET_GetRandomChrID();
int NET_GetRandomOptWeaponID();
constexpr int NET_SPAWN_TABLE = 1000;
void NET_InitSpawnPos(int n);
int NET_GetNextSpawnPos();

// ---- Game client (see ccmanager.h) ----
int Client_Init(char* address);
int Client_Release();
int Client_Read();
int Client_Write();
void Client_ShowStatus();
void Client_RequestTextMsg(char* text);
bool Client_IsLocalClient(int slot);
// Whether the room's game mode has that name.
bool Client_CompareGameType(const char* name);

// ---- Game server (see csmanager.h) ----
int Server_Init();
int Server_Release();
int Server_Frame();
void Server_ShowStatus();
void Server_AddBot(int slot);
void Server_RemoveBot(int slot);
int Server_GetMaxPlayer();
int Server_GetOpenSlotID();
bool Server_CompareGameType(const char* name);
// The hosted server's item records: the item picked by the character in
// that slot, and the item shown again; nothing when no server runs or the
// item or slot is out of range.
void Server_ItemPicked(int item, int slot);
void Server_ItemSpawned(int item);
// The simulated receive-loss rate in percent of the hosted server and of
// the joined client; nothing when none runs.
void SetNetServerLossRate(int percent);
void SetNetClientLossRate(int percent);
// On the hosting machine: sends a knock-back of the character (push,
// frames) to the client that controls its slot; 1.
struct CHARACTER;
struct __3DCOORD;
int NET_Effect_KnockBack(CHARACTER* character, __3DCOORD* push, unsigned char frames);

// ---- Weapons of the network game (see firedispatch.h) ----
class CWeaponHandler;
// Each sends the use of a weapon of a character of this process to the
// host instead of using it here: the weapon's fire byte and the data its
// kind carries (firerecord.h) go into the character's fire record. 1; -1
// when the handler's kind does not carry that data, for a weapon index past
// 3, or for a handler of no character of this process.
// A point or direction: the aimed kinds (gun, laser, hold laser, rocket,
// scatter gun, machine gun, bouncing shot, heavy gun) and the web.
int NET_FirePoint(CWeaponHandler* handler, const __3DCOORD* point);
// The missile launcher: count (1 to 8) target slots, one per tube.
int NET_FireMissiles(CWeaponHandler* handler, int count, const unsigned char* targets);
// One byte: the blade (its motion) and the time bomb (its presses).
int NET_FireByte(CWeaponHandler* handler, unsigned char value);
// The repair station: the pole's start and its direction.
int NET_FireTwoPoints(CWeaponHandler* handler, const __3DCOORD* start, const __3DCOORD* direction);
// A byte and a point: the EMP (charges used, direction), the teleport
// (type, position) and the charge (value, position).
int NET_FireByteAndPoint(CWeaponHandler* handler, unsigned char value, const __3DCOORD* point);
// The kinds that carry no data (flame, grenade, mine, barricade and the
// items used by their key alone).
int NET_FireNoData(CWeaponHandler* handler);
// The n-th (from 0) handler of that kind among the character's weapons;
// null when there is none.
CWeaponHandler* GetWeaponHandler(CHARACTER* character, int kind, int n);
// The armour limit of the joined match (its spawn armour); 100 without one.
int GetNetClientMaxArmor();
