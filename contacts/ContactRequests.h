#pragma once
// The group and friend list requests that fill the contact groups store, and their result
// handlers (run on the UI thread). The application shell supplies the way results travel to the
// UI thread and failures reach the user, so that this folder never depends on it.

#include "client/ui_delivery.h"
#include "client/ui_reply.h"

#include <json/json.h>

#include <cstdint>
#include <string>

// Set once by the shell before any request; members left null drop what would go through them.
void SetContactsDelivery(const UiDelivery& delivery);

// Asks for the groups with their contacts (or the groups only); false when no delivery is set.
bool RequestContactGroups(bool withFriends);
// Asks for the contacts of one stored group; false when no delivery is set.
bool RequestGroupFriends(std::int32_t groupId);

// Code 0 replaces the store: one group per element of "groups", with its contacts.
void OnContactGroupsResult(Json::Value& result, void* context);
// Code 0 replaces the store with the groups alone.
void OnContactGroupNamesResult(Json::Value& result, void* context);
// Code 0 appends the contacts to the group the reply was made for (see GroupFriendsReply); a
// group the store no longer holds takes nothing.
void OnGroupFriendsResult(Json::Value& result, void* context);

// The reply to a request for the friends of one group: OnGroupFriendsResult for that group.
UiReply GroupFriendsReply(std::int32_t groupId);

// The failure texts (a reply without "code", or with a code other than 0).
enum class ContactsList { GroupsWithFriends, GroupsOnly, FriendsOfGroup };
std::wstring ContactsFailureText(ContactsList list, const Json::Value& result);
