<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>zentik::CommandLine</name>
    <message>
        <source>使い方: zentik [--help | --version]

Velmora: 秒針がなめらかに動くアナログ時計と RGB カラーピッカー。

  -h, --help     この説明を表示して終了します
      --version  版を表示して終了します

ほかの引数は無視されます。時計には X ディスプレイ (DISPLAY) が必要です。
設定ファイル: 実行ファイルと同じフォルダの zentik.ini、そこに書けなければ
$XDG_CONFIG_HOME/zentik/zentik.ini (既定は ~/.config/zentik/zentik.ini)。
詳しくは zentik(1) をご覧ください。
</source>
        <translation>Usage: zentik [--help | --version]

Velmora: an analog desk clock with a sweeping second hand and an RGB colour picker.

  -h, --help     show this help and exit
      --version  show the version and exit

Other arguments are ignored. The clock needs an X display (DISPLAY).
Settings: zentik.ini beside the executable, or where that folder is not writable
$XDG_CONFIG_HOME/zentik/zentik.ini (by default ~/.config/zentik/zentik.ini).
See zentik(1) for more.
</translation>
    </message>
</context>
<context>
    <name>zentik::ContrastVerdict</name>
    <message>
        <source>AA大</source>
        <translation>AA large</translation>
    </message>
    <message>
        <source>不足</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>コントラスト比 %1:1 %2</source>
        <extracomment>The contrast ratio of the numerals against the dial, then its WCAG level.</extracomment>
        <translation>Contrast %1:1 %2</translation>
    </message>
</context>
<context>
    <name>zentik::CopyMenu</name>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>zentik::Magnifier</name>
    <message>
        <source>拡大鏡</source>
        <translation>Magnifier</translation>
    </message>
</context>
<context>
    <name>zentik::OptionsMenu</name>
    <message>
        <source>コントラスト比を表示</source>
        <translation>Show the contrast ratio</translation>
    </message>
    <message>
        <source>色取得中は拡大鏡を表示</source>
        <translation>Magnifier while picking</translation>
    </message>
</context>
<context>
    <name>zentik::PortalColorPicker</name>
    <message>
        <source>色取得中：画面の色をクリックしてください</source>
        <translation>Picking a colour: click a colour on the screen</translation>
    </message>
    <message>
        <source>色取得が取り消されました。色は変わりません</source>
        <translation>Colour picking cancelled. The colour is unchanged</translation>
    </message>
    <message>
        <source>色取得ポータルが見つかりません。色は変わりません</source>
        <translation>No colour picker portal found. The colour is unchanged</translation>
    </message>
    <message>
        <source>色取得ポータルの答えが色ではありません。色は変わりません</source>
        <translation>The colour picker portal did not answer with a colour. The colour is unchanged</translation>
    </message>
</context>
<context>
    <name>zentik::RefusedSaveBox</name>
    <message>
        <source>保存せずに終了</source>
        <translation>Quit without saving</translation>
    </message>
</context>
<context>
    <name>zentik::TFormvajon</name>
    <message>
        <source>Velmora V3.5

♪小さくてシンプルなアナログ時計です。
♪秒針のなめらかな動きが特長です。
♪おまけとして、ホームページなどの色作成に便利なRGBカラー
ピッカーがついてます。
♪色は時計の盤面や文字に反映しますので、文字色と背景色
の対比調整に便利です。

任意のフォルダにzentik.exeを置いて起動するだけです。
なお実行終了後に設定ファイル(zentik.ini)が同じフォルダに作成
されます。

時計部分は普通のアナログ時計です。
この時計部分をダブルクリックするとフォームをワイドにしたり、シ
ンプルにしたりできます。

ペンボタンをクリックすると、マウスカーソルの場所の色をリアル
タイムに取得できます。
色はRED,GREEN,BLUEを10進値＆16進値、BLUE,GREEN,REDを
16進値で表示します。

色の表示場所は、盤面か文字のどちらかを切り替えてください。

色取得のキャンセルは、スペースキーを押してください。

また、RGB値表示部分を右クリックしてその値をクリップボードへ
コピーすることができます。

Windows95/98/NT4.0/2000/7で動きます。


【変更履歴】
1997/05/18 V1.0 初版公開。
1997/08/03 V1.1 RGBの16進値の横に10進値も表示するようにしました。
1998/02/11 V1.2 作った色を時計の盤面と文字に反映できるようにしまし
た。
1998/09/23 V1.3 16進値をBGRの並びでも表示できるようにしました。
1999/04/29 V1.4 終了時にフォームの位置と盤面・文字の色を保存するよ
うにしました。
2000/11/03 V2.0 フォームのワイド表示とシンプル表示を追加しました。
盤面に日付(日)を表示するようにしました。
2002/07/07 V2.1 アイコンをタスクバーから通知領域(タスクトレイ)に移
しました。
2005/12/10 V2.2 BGRｶﾗｰ(16進値)の表示欄を追加しました。
2009/10/22 V3.0 カラーパターンを追加しました。
2013/06/01 V3.1 保存した位置がモニタの外になったときは、モニタ内に
戻して表示するようにしました。
2024/03/20 V3.5 右クリックメニューの「最小化」でフォームを隠せるよ
うにしました。

 
 </source>
        <translation>Velmora V3.5

♪ A small, simple analog clock.
♪ Its second hand sweeps smoothly.
♪ As a bonus it has an RGB colour picker, handy for making colours for web pages and the like.
♪ The colours show on the clock&apos;s dial and numerals, which makes it easy to balance a text colour against its background.

Just put zentik.exe in any folder and start it.
When it ends, it writes its settings file (zentik.ini) in the same folder.

The clock is an ordinary analog clock.
Double-click the clock to make the window wide or simple.

Click the pen button to pick up the colour under the mouse cursor in real time.
The colour is shown as RED, GREEN, BLUE in decimal and hexadecimal, and as BLUE, GREEN, RED in hexadecimal.

Choose whether the colour goes to the dial or to the text.

Press the space key to cancel colour picking.

You can also right-click an RGB value to copy it to the clipboard.

Runs on Windows 95/98/NT 4.0/2000/7.


[Change history]
1997/05/18 V1.0 First release.
1997/08/03 V1.1 The RGB value is shown in decimal beside the hexadecimal.
1998/02/11 V1.2 The colours made can be applied to the clock&apos;s dial and numerals.
1998/09/23 V1.3 The hexadecimal value can be shown in BGR order too.
1999/04/29 V1.4 The window&apos;s position and the dial and numeral colours are saved on quitting.
2000/11/03 V2.0 Added the wide and simple window layouts. The dial shows the date (day).
2002/07/07 V2.1 The icon moved from the taskbar to the notification area (task tray).
2005/12/10 V2.2 Added the BGR colour (hex) box.
2009/10/22 V3.0 Added the colour pattern.
2013/06/01 V3.1 A saved position outside the monitors is brought back onto a monitor.
2024/03/20 V3.5 &quot;Minimise&quot; in the right-click menu hides the window.

 
 </translation>
    </message>
</context>
<context>
    <name>zentik::Tformmein</name>
    <message>
        <source>ダブルクリックでフォームワイド／シンプル</source>
        <translation>Double-click: wide or simple window</translation>
    </message>
    <message>
        <source>RGBｶﾗｰ(16進値)</source>
        <translation>RGB colour (hex)</translation>
    </message>
    <message>
        <source>RGBｶﾗｰ(10進値)</source>
        <translation>RGB colour (decimal)</translation>
    </message>
    <message>
        <source>BGRｶﾗｰ(16進値)</source>
        <translation>BGR colour (hex)</translation>
    </message>
    <message>
        <source>RGBカラー(100%)</source>
        <translation>RGB colour (percent)</translation>
    </message>
    <message>
        <source>色表示</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>盤面</source>
        <translation>Dial</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>色取得</source>
        <translation>Pick a colour</translation>
    </message>
    <message>
        <source>バージョン＆ヘルプ</source>
        <translation>About and help</translation>
    </message>
    <message>
        <source>時刻設定</source>
        <translation>Set date and time</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>カラーパターン変更</source>
        <translation>New colour pattern</translation>
    </message>
    <message>
        <source>常に前面表示</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>%1 に書き込めません</source>
        <translation>Cannot write to %1</translation>
    </message>
    <message>
        <source>色取得中：キャンセルはスペースキー</source>
        <translation>Picking a colour: Space to cancel</translation>
    </message>
</context>
</TS>
