/*
 * Holds one window description in XML as a wide string, with default attributes for the menu and
 * its elements ahead of a menu nested three levels deep.
 */
#pragma once
// A menu in the skins' style with a submenu, shared by the menu tests and the menu journey.

namespace menutest {

// The tests find entries by name, so a renamed entry breaks its users. One entry's tag is written
// in lower case, "toDisk" is disabled, and "sendTo" leads to "more", a submenu inside a submenu.
inline constexpr wchar_t kMenuXml[] =
    LR"(<Window><Font id="0" name="Noto Sans CJK SC" size="13" default="true"/>
<Default name="Menu" value="bkcolor=&quot;#FFFFFFFF&quot; bordersize=&quot;1&quot; bordercolor=&quot;#FFE5E6EB&quot; inset=&quot;1,5,1,5&quot; itemfont=&quot;0&quot; itemtextpadding=&quot;38,0,36,0&quot; itemtextcolor=&quot;#FF1F2329&quot; itemdisabledtextcolor=&quot;#FFB0B5BD&quot; itemhotbkcolor=&quot;#FFE9F5FF&quot; itemselectedbkcolor=&quot;#FFE9F5FF&quot;"/>
<Default name="MenuElement" value="height=&quot;30&quot;"/>
<menu>
  <MenuElement name="open" text="打开" icon="file='menu_icons.svg' source='16,0,32,16'"/>
  <MenuElement name="sendTo" text="发送到" icon="file='menu_icons.svg' source='96,0,112,16'">
    <menuelement name="toDesktop" text="桌面快捷方式"/>
    <MenuElement name="toMail" text="邮件收件人"/>
    <MenuElement name="toDisk" text="可移动磁盘" enabled="false"/>
    <MenuElement name="more" text="更多">
      <MenuElement name="shareLink" text="复制分享链接"/>
      <MenuElement name="qrCode" text="二维码"/>
    </MenuElement>
  </MenuElement>
  <MenuElement name="settings" text="设置" icon="file='menu_icons.svg' source='80,0,96,16'"/>
</menu></Window>)";

}  // namespace menutest
